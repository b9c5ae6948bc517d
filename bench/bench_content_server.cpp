// The content server on loopback, next to nginx serving the published static tree of the same catalogue in
// the same run: requests per second (shown as time per request) for a full category page of 48 levels and
// for a 64 KB ranged read of a package, each over one kept-alive TLS connection of a small libcurl client;
// then, when wrk is installed, requests per second for a 30 KB thumbnail and a 1 MB package over 50 and 500
// kept-alive TLS connections, both servers running the same number of threads or worker processes: the
// median of kLoadRounds runs each, the two servers taking turns so that both meet the same machine.
// Targets: within 2 × nginx for one connection, at least 0.95 × nginx's throughput under load.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/ContentRig.h"
#include "support/Ratio.h"

namespace {

constexpr const char* kRange = "Range: bytes=65536-131071";
using hp::bench::kPackage;
using hp::bench::kServerThreads;
using hp::bench::kThumbnail;
using Rig = hp::bench::ContentRig;
constexpr int kLoadRounds = 3;

Rig& TheRig() { return hp::bench::TheContentRig(); }

size_t Collect(char* data, size_t, size_t size, void* out) {
    static_cast<std::string*>(out)->append(data, size);
    return size;
}

// GETs `path` from `origin` over one kept-alive connection for every iteration.
void Fetch(benchmark::State& state, const std::string& origin, const std::string& path, const char* header,
           long expectedStatus, std::size_t expectedSize) {
    Rig& rig = TheRig();
    if (!rig.error.empty()) return state.SkipWithError(rig.error.c_str());
    if (origin.empty()) return state.SkipWithError("nginx is not installed (scripts/install-deps)");
    CURL* curl = curl_easy_init();
    curl_slist* headers = header ? curl_slist_append(nullptr, header) : nullptr;
    std::string body;
    const std::string url = origin + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, rig.authority.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        body.clear();
        long status = 0;
        if (curl_easy_perform(curl) != CURLE_OK) {
            state.SkipWithError(("request failed: " + url).c_str());
            break;
        }
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (status != expectedStatus || (expectedSize && body.size() != expectedSize)) {
            state.SkipWithError(("unexpected answer " + std::to_string(status) + " from " + url).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

void BM_ServerLevelPage(benchmark::State& state) {
    Fetch(state, TheRig().serverOrigin, TheRig().pagePath, nullptr, 200, 0);
}
void BM_NginxLevelPage(benchmark::State& state) {
    Fetch(state, TheRig().nginxOrigin, TheRig().pagePath, nullptr, 200, 0);
}
void BM_ServerPackageRange(benchmark::State& state) {
    Fetch(state, TheRig().serverOrigin, kPackage, kRange, 206, 65536);
}
void BM_NginxPackageRange(benchmark::State& state) { Fetch(state, TheRig().nginxOrigin, kPackage, kRange, 206, 65536); }
BENCHMARK(BM_ServerLevelPage);
BENCHMARK(BM_NginxLevelPage);
BENCHMARK(BM_ServerPackageRange);
BENCHMARK(BM_NginxPackageRange);

std::optional<std::string> FindWrk() {
    for (const char* path : {"/usr/bin/wrk", "/usr/local/bin/wrk"})
        if (::access(path, X_OK) == 0) return std::string(path);
    return std::nullopt;
}

// Requests per second that wrk reaches on `url` with `connections` kept-alive connections; nullopt when it
// failed or saw errors.
std::optional<double> WrkRate(const std::string& wrk, const std::string& url, int connections) {
    const std::string command = wrk + " -t" + std::to_string(kServerThreads) + " -c" + std::to_string(connections) +
                                " -d3s --timeout 10s " + url + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string output;
    char chunk[4096];
    for (std::size_t read; (read = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, read);
    if (::pclose(pipe) != 0 || output.find("Non-2xx") != std::string::npos ||
        output.find("Socket errors") != std::string::npos) {
        std::fprintf(stderr, "wrk on %s failed:\n%s", url.c_str(), output.c_str());
        return std::nullopt;
    }
    auto at = output.find("Requests/sec:");
    if (at == std::string::npos) return std::nullopt;
    return std::strtod(output.c_str() + at + 13, nullptr);
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The figures under load; returns false when one could not be measured.
bool RunUnderLoad() {
    Rig& rig = TheRig();
    auto wrk = FindWrk();
    if (!rig.error.empty() || rig.nginxOrigin.empty() || !wrk) {
        std::fprintf(stderr, "bench content_server under load: not measured (%s)\n",
                     !rig.error.empty() ? rig.error.c_str() : "nginx and wrk come from scripts/install-deps");
        return false;
    }
    bool measured = true;
    for (const auto& [name, path] : {std::pair{"thumbnail", kThumbnail}, std::pair{"package", kPackage}}) {
        for (int connections : {50, 500}) {
            std::vector<double> servers, nginxes;
            for (int round = 0; round < kLoadRounds; ++round) {
                if (auto rate = WrkRate(*wrk, rig.serverOrigin + path, connections)) servers.push_back(*rate);
                if (auto rate = WrkRate(*wrk, rig.nginxOrigin + path, connections)) nginxes.push_back(*rate);
            }
            const auto server = Median(servers);
            const auto nginx = Median(nginxes);
            const std::string figure = std::string("content_server_") + name + "_" + std::to_string(connections);
            if (servers.size() < kLoadRounds || nginxes.size() < kLoadRounds || nginx <= 0) {
                std::fprintf(stderr, "bench %s: not measured\n", figure.c_str());
                measured = false;
                continue;
            }
            std::printf("bench %s: %.0f requests/s | yardstick nginx: %.0f requests/s | ratio %.2f\n", figure.c_str(),
                        server, nginx, server / nginx);
        }
    }
    return measured;
}

}  // namespace

int main(int argc, char** argv) {
    int status = hp::bench::RunWithYardsticks(
        argc, argv, {{"BM_ServerLevelPage", "BM_NginxLevelPage"}, {"BM_ServerPackageRange", "BM_NginxPackageRange"}});
    if (!RunUnderLoad()) status = 1;
    return status;
}
