// The content server on loopback, next to nginx serving the published static tree of the same catalogue in
// the same run: requests per second (shown as time per request) for a full category page of 48 levels and
// for a 64 KB ranged read of a package, each over one kept-alive TLS connection of a small libcurl client;
// then, when wrk is installed, requests per second for a 30 KB thumbnail and a 1 MB package over 50 and 500
// kept-alive TLS connections, both servers running the same number of threads or worker processes.
// Targets: within 2 × nginx for one connection, at least 0.95 × nginx's throughput under load.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BuildSettings.h"
#include "content-publish/LocalAuthority.h"
#include "content-publish/Publisher.h"
#include "content-server/ContentApi.h"
#include "content-server/ContentServer.h"
#include "content/transfer/ApiSignature.h"
#include "platform/fs/ExecutableDirectory.h"
#include "support/Ratio.h"

namespace {

namespace cs = hp::contentserver;

constexpr int kLevels = 200;
constexpr std::size_t kPackageSize = 1 << 20;
constexpr const char* kPackage = "/files/packages/lvl-100.zip";
constexpr const char* kRange = "Range: bytes=65536-131071";
constexpr const char* kThumbnail = "/files/thumbnails/lvl-100.webp";
constexpr int kServerThreads = 4;

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A catalogue of kLevels levels with 1 MB packages, all in "For You".
void WriteContent(const std::filesystem::path& dir) {
    using Json = nlohmann::ordered_json;
    Json catalog;
    catalog["categories"] =
        Json::array({Json{{"id", 1}, {"uuid", "for-you"}, {"name", "For You"}, {"everyLevel", true}}});
    catalog["levels"] = Json::array();
    const std::string package(kPackageSize, 'p'), thumbnail(30000, 't');
    for (int i = 0; i < kLevels; ++i) {
        const std::string uuid = "lvl-" + std::to_string(i);
        WriteFile(dir / "packages" / (uuid + ".zip"), package);
        WriteFile(dir / "thumbnails" / (uuid + ".webp"), thumbnail);
        catalog["levels"].push_back(Json{{"uuid", uuid},
                                         {"online", 1767225600 + i * 86400},
                                         {"package", "packages/" + uuid + ".zip"},
                                         {"thumbnail", "thumbnails/" + uuid + ".webp"}});
    }
    WriteFile(dir / "catalog.json", catalog.dump());
}

std::optional<std::string> FindNginx() {
    for (const char* path : {"/usr/sbin/nginx", "/sbin/nginx", "/usr/bin/nginx"})
        if (::access(path, X_OK) == 0) return std::string(path);
    return std::nullopt;
}

int FreeLoopbackPort() {
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// Both servers and their content, made once for the whole run and removed at exit.
struct Rig {
    std::filesystem::path dir;
    std::string authority;
    std::string pagePath;
    std::unique_ptr<cs::ContentServer> server;
    std::string serverOrigin;
    pid_t nginx = -1;
    std::string nginxOrigin;
    std::string error;

    Rig() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hueprint-bench-content-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            error = "mkdtemp failed";
            return;
        }
        dir = pattern;
        // nginx's worker processes may run as another user than its master; they read the tree.
        std::filesystem::permissions(dir, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
        std::string problem;
        auto settings = hp::app::BuildSettings::Load(
            hp::app::BuildSettings::Locate(std::nullopt, hp::fs::ExecutableDirectory()), problem);
        if (!settings) {
            error = problem;
            return;
        }
        WriteContent(dir / "content");
        if (auto failed = hp::contentpublish::MakeLocalAuthority(dir / "tls", 2); !failed.empty()) {
            error = failed;
            return;
        }
        authority = (dir / "tls" / "ca.pem").string();
        pagePath = cs::ApiPaths::From(*settings).Library + hp::transfer::BuildSignedQuery({{"categoryId", "1"},
                                                                                           {"maxCount", "48"},
                                                                                           {"startFrom", "48"},
                                                                                           {"timeRecord", "1772353500"},
                                                                                           {"zoneOfTime", "Etc/GMT"},
                                                                                           {"element_type", "one"},
                                                                                           {"response_payload", "one"}},
                                                                                          settings->PublicSign);

        auto loaded = cs::ContentCatalog::Load(dir / "content");
        if (!loaded.catalog) {
            error = loaded.error;
            return;
        }
        cs::ServerOptions options;
        options.ContentDir = dir / "content";
        options.Certificate = dir / "tls" / "server.pem";
        options.Key = dir / "tls" / "server.key";
        auto started = cs::ContentServer::Start(*loaded.catalog, *settings, options, {});
        if (!started.server) {
            error = started.error;
            return;
        }
        server = std::move(started.server);
        serverOrigin = server->Origin();

        auto nginxProgram = FindNginx();
        if (!nginxProgram) return;  // the nginx figures report it
        const int port = FreeLoopbackPort();
        nginxOrigin = "https://127.0.0.1:" + std::to_string(port);
        if (auto failed = hp::contentpublish::Publish(*loaded.catalog, *settings, {dir / "tree", nginxOrigin, ""});
            !failed.empty()) {
            error = failed;
            return;
        }
        StartNginx(*nginxProgram, port);
    }

    ~Rig() {
        server.reset();
        if (nginx > 0) {
            ::kill(nginx, SIGTERM);
            ::waitpid(nginx, nullptr, 0);
        }
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }

    void StartNginx(const std::string& program, int port) {
        const auto folder = dir / "nginx";
        std::filesystem::create_directories(folder / "temp");
        const std::string d = folder.string(), tree = (dir / "tree" / "nginx").string(), tls = (dir / "tls").string();
        WriteFile(folder / "nginx.conf",
                  "daemon off;\nworker_processes " + std::to_string(kServerThreads) + ";\npid " + d +
                      "/nginx.pid;\nerror_log " + d +
                      "/error.log;\nevents { worker_connections 2048; }\nhttp {\n  access_log off;\n  sendfile on;\n"
                      "  keepalive_requests 100000;\n  client_body_temp_path " +
                      d + "/temp/body;\n  proxy_temp_path " + d + "/temp/proxy;\n  fastcgi_temp_path " + d +
                      "/temp/fastcgi;\n  uwsgi_temp_path " + d + "/temp/uwsgi;\n  scgi_temp_path " + d +
                      "/temp/scgi;\n  include " + tree +
                      "/hueprint-maps.conf;\n  server {\n    listen 127.0.0.1:" + std::to_string(port) +
                      " ssl;\n    ssl_certificate " + tls + "/server.pem;\n    ssl_certificate_key " + tls +
                      "/server.key;\n    include " + tree + "/hueprint-locations.conf;\n  }\n}\n");
        const std::string config = d + "/nginx.conf", errors = d + "/error.log";
        nginx = ::fork();
        if (nginx == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            int out = ::open("/dev/null", O_WRONLY);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execl(program.c_str(), program.c_str(), "-p", d.c_str(), "-c", config.c_str(), "-e", errors.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int attempt = 0; attempt < 250; ++attempt) {
            int probe = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(port));
            bool up = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(probe);
            if (up) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        error = "nginx did not start; see " + errors;
    }
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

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
            auto server = WrkRate(*wrk, rig.serverOrigin + path, connections);
            auto nginx = WrkRate(*wrk, rig.nginxOrigin + path, connections);
            const std::string figure = std::string("content_server_") + name + "_" + std::to_string(connections);
            if (!server || !nginx || *nginx <= 0) {
                std::fprintf(stderr, "bench %s: not measured\n", figure.c_str());
                measured = false;
                continue;
            }
            std::printf("bench %s: %.0f requests/s | yardstick nginx: %.0f requests/s | ratio %.2f\n", figure.c_str(),
                        *server, *nginx, *server / *nginx);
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
