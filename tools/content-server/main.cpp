// hueprint-content-server: serves a content directory to the game (see README.md beside this file).
// Runs until SIGINT or SIGTERM; the first line on standard output says where it listens. With
// --access-log FILE, a line per request is appended to FILE.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdio>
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

    contentserver::ContentServer::AccessLog accessLog;
    int logFile = -1;
    if (line.accessLog) {
        logFile = ::open(line.accessLog->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (logFile < 0) {
            std::fprintf(stderr, "hueprint-content-server: cannot open the access log %s: %s\n",
                         line.accessLog->c_str(), std::strerror(errno));
            return 1;
        }
        // The server hands over the lines of many answers at once: one write for all of them.
        accessLog = [logFile](std::string_view lines) {
            while (!lines.empty()) {
                const ssize_t written = ::write(logFile, lines.data(), lines.size());
                if (written < 0 && errno == EINTR) continue;
                if (written <= 0) return;
                lines.remove_prefix(static_cast<std::size_t>(written));
            }
        };
    }
    auto started = contentserver::ContentServer::Start(std::move(*loaded), *settings, line.options,
                                                       std::move(accessLog));
    if (!started) {
        std::fprintf(stderr, "hueprint-content-server: %s\n", started.ErrorText().c_str());
        return 1;
    }
    contentserver::ContentServer& server = **started;
    std::printf("listening on %s\n", server.Origin().c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    server.Stop();
    if (logFile >= 0) ::close(logFile);
    return 0;
}
