// hueprint-content-server: serves a content directory to the game (see README.md beside this file).
// Runs until SIGINT or SIGTERM; the first line on standard output says where it listens, then one line
// per request follows.

#include <signal.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "app/BuildSettings.h"
#include "content-server/ContentCatalog.h"
#include "content-server/ContentServer.h"
#include "content-server/ServerCommandLine.h"
#include "platform/fs/ExecutableDirectory.h"

int main(int argc, char** argv) {
    using namespace hp;
    auto parsed = contentserver::ParseServerCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) {
        std::fprintf(stderr, "hueprint-content-server: %s\n%s", parsed.ErrorText().c_str(),
                     contentserver::kServerUsage);
        return 2;
    }
    auto& line = *parsed;

    auto settings = app::BuildSettings::Load(app::BuildSettings::Locate(line.config, fs::ExecutableDirectory()));
    if (!settings) {
        std::fprintf(stderr, "hueprint-content-server: %s\n", settings.ErrorText().c_str());
        return 1;
    }
    if (!line.portGiven) {
        auto port = contentserver::PortOf(settings->ServerHost);
        if (!port) {
            std::fprintf(stderr, "hueprint-content-server: ServerHost %s names no port; give --port\n",
                         settings->ServerHost.c_str());
            return 1;
        }
        line.options.Port = *port;
    }

    auto loaded = contentserver::ContentCatalog::Load(line.options.ContentDir);
    if (!loaded) {
        std::fprintf(stderr, "hueprint-content-server: %s\n", loaded.ErrorText().c_str());
        return 1;
    }

    // Every thread the server starts inherits this mask, so the signals reach only the sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // A request that arrives before the first line is printed waits for it, so that line is always first.
    std::mutex output;
    std::unique_lock firstLine(output);
    auto started = contentserver::ContentServer::Start(std::move(*loaded), *settings, line.options,
                                                       [&output](const std::string& entry) {
                                                           std::lock_guard lock(output);
                                                           std::fwrite(entry.data(), 1, entry.size(), stdout);
                                                           std::fputc('\n', stdout);
                                                           std::fflush(stdout);
                                                       });
    if (!started.server) {
        std::fprintf(stderr, "hueprint-content-server: %s\n", started.error.c_str());
        return 1;
    }
    std::printf("listening on %s\n", started.server->Origin().c_str());
    std::fflush(stdout);
    firstLine.unlock();

    int received = 0;
    sigwait(&stopSignals, &received);
    started.server->Stop();
    return 0;
}
