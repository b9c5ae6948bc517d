// hueprint-load: the load run of `./cbn harden`. The content server, then nginx on the same files, each
// under wrk's normal clients (a 30 KB thumbnail over kept-alive TLS connections) while slow clients hold
// connections open; prints the normal clients' errors and latency percentiles, nginx's beside them.
//
//   hueprint-load [--seconds N] [--connections N] [--slow N]
//
// Prints `harden load errors: N` and `harden load pNN: MS ms | nginx: MS ms`; exits 1 when the content
// server's normal clients saw an error or a figure could not be measured.
#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "load/SlowClients.h"
#include "load/WrkRun.h"
#include "support/ContentRig.h"

namespace {

using namespace hp;

std::optional<std::string> FindWrk() {
    for (const char* path : {"/usr/bin/wrk", "/usr/local/bin/wrk"})
        if (::access(path, X_OK) == 0) return std::string(path);
    return std::nullopt;
}

std::optional<load::WrkReport> UnderLoad(const std::string& wrk, const std::string& origin,
                                         const std::string& authority, int seconds, int connections, int slow) {
    load::SlowClients holders(slow, origin, bench::kPackage, authority);
    auto report = load::RunWrk(wrk, origin + bench::kThumbnail, bench::kServerThreads, connections, seconds);
    if (!report) std::fprintf(stderr, "load: wrk on %s gave no report\n", origin.c_str());
    return report;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 60, connections = 500, slow = 100;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        const int value = i + 1 < argc ? std::atoi(argv[i + 1]) : -1;
        if (option == "--seconds" && value > 0)
            seconds = value;
        else if (option == "--connections" && value > 0)
            connections = value;
        else if (option == "--slow" && value >= 0)
            slow = value;
        else {
            std::fprintf(stderr, "usage: hueprint-load [--seconds N] [--connections N] [--slow N]\n");
            return 2;
        }
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    bench::ContentRig& rig = bench::TheContentRig();
    const auto wrk = FindWrk();
    if (!rig.error.empty() || rig.nginxOrigin.empty() || !wrk) {
        std::fprintf(stderr, "load: not measured (%s)\n",
                     !rig.error.empty() ? rig.error.c_str() : "nginx and wrk come from scripts/install-deps");
        return 1;
    }
    std::printf("load: %d connections and %d slow clients for %d s on each server\n", connections, slow, seconds);
    std::fflush(stdout);
    const auto server = UnderLoad(*wrk, rig.serverOrigin, rig.authority, seconds, connections, slow);
    const auto nginx = UnderLoad(*wrk, rig.nginxOrigin, rig.authority, seconds, connections, slow);
    if (!server || !nginx) return 1;

    std::printf("harden load requests: %lld | nginx: %lld\n", server->requests, nginx->requests);
    std::printf("harden load errors: %lld\n", server->errors);
    std::printf("harden load nginx errors: %lld\n", nginx->errors);
    for (const auto& [percentile, ms] : server->latencyMs)
        std::printf("harden load p%d: %.2f ms | nginx: %.2f ms\n", percentile, ms, nginx->latencyMs.at(percentile));
    if (server->errors != 0) std::fprintf(stderr, "%s", server->output.c_str());
    curl_global_cleanup();
    return server->errors == 0 ? 0 : 1;
}
