/*
 * Builds a content tree in a temporary folder and serves it over TLS from two servers on loopback:
 * the content server inside this process and nginx as a child process. The constructor works in
 * order, since the certificates, the catalogue and the published tree must exist before the server
 * that uses them starts. A step that fails puts its reason in `error` and ends the construction,
 * so callers check `error` before they use an origin. The destructor stops both servers before it
 * removes the folder they read from.
 */
#include "support/ContentRig.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/BuildSettings.h"
#include "content-publish/LocalAuthority.h"
#include "content-publish/Publisher.h"
#include "content-server/ContentApi.h"
#include "content/ApiSignature.h"
#include "platform/fs/ExecutableDirectory.h"

namespace hp::bench {

namespace {

namespace cs = hp::contentserver;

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
    // Only the sizes matter to a transfer benchmark, so one package and one thumbnail of a
    // repeated letter are written out for every level.
    const std::string package(kPackageSize, 'p'), thumbnail(30000, 't');
    for (int i = 0; i < kLevels; ++i) {
        const std::string uuid = "lvl-" + std::to_string(i);
        WriteFile(dir / "packages" / (uuid + ".zip"), package);
        WriteFile(dir / "thumbnails" / (uuid + ".webp"), thumbnail);
        // Each level's `online` value is 86400 seconds, one day, after the one before: level 0 has
        // 1767225600 and level 1 has 1767312000.
        catalog["levels"].push_back(Json{{"uuid", uuid},
                                         {"online", 1767225600 + i * 86400},
                                         {"package", "packages/" + uuid + ".zip"},
                                         {"thumbnail", "thumbnails/" + uuid + ".webp"}});
    }
    WriteFile(dir / "catalog.json", catalog.dump());
}

// Looks in fixed places, not in PATH; the first executable file wins.
std::optional<std::string> FindNginx() {
    for (const char* path : {"/usr/sbin/nginx", "/sbin/nginx", "/usr/bin/nginx"})
        if (::access(path, X_OK) == 0) return std::string(path);
    return std::nullopt;
}

// Binding with port 0, left so by the zeroed address, makes the kernel choose a free port, and
// getsockname reads which one it was. The probe is closed so that nginx can bind the same number.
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

}  // namespace

ContentRig::ContentRig() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hueprint-bench-content-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        error = "mkdtemp failed";
        return;
    }
    // Set only once the folder exists, so that after a failed mkdtemp the destructor finds an
    // empty path and removes nothing.
    dir = pattern;
    // nginx's worker processes may run as another user than its master; they read the tree.
    std::filesystem::permissions(dir, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    auto settings =
        hp::app::BuildSettings::Load(hp::app::BuildSettings::Locate(std::nullopt, hp::fs::ExecutableDirectory()));
    if (!settings) {
        error = settings.ErrorText();
        return;
    }
    WriteContent(dir / "content");
    if (auto failed = hp::contentpublish::MakeLocalAuthority(dir / "tls", 2); !failed.empty()) {
        error = failed;
        return;
    }
    authority = (dir / "tls" / "ca.pem").string();
    // Every value in the query is a constant, the time included, so the signed path depends on the
    // build settings alone and stays the same for the whole run.
    pagePath = cs::ApiPaths::From(*settings).Library + hp::transfer::BuildSignedQuery({{"categoryId", "1"},
                                                                                       {"maxCount", "48"},
                                                                                       {"startFrom", "48"},
                                                                                       {"timeRecord", "1772353500"},
                                                                                       {"zoneOfTime", "Etc/GMT"},
                                                                                       {"element_type", "one"},
                                                                                       {"response_payload", "one"}},
                                                                                      settings->PublicSign);

    // This one loaded catalogue goes both to the content server and to Publish, so the two servers
    // offer the same levels.
    auto loaded = cs::ContentCatalog::Load(dir / "content");
    if (!loaded) {
        error = loaded.ErrorText();
        return;
    }
    cs::ServerOptions options;
    options.ContentDir = dir / "content";
    options.Certificate = dir / "tls" / "server.pem";
    options.Key = dir / "tls" / "server.key";
    auto started = cs::ContentServer::Start(*loaded, *settings, options, {});
    if (!started) {
        error = started.ErrorText();
        return;
    }
    server = std::move(started).Value();
    serverOrigin = server->Origin();

    auto nginxProgram = FindNginx();
    // A machine without nginx is no error: `error` and `nginxOrigin` both stay empty, and the
    // content server can still be measured.
    if (!nginxProgram) return;  // the nginx figures report it
    // The port is chosen before publishing because Publish is given the full origin, port
    // included.
    const int port = FreeLoopbackPort();
    nginxOrigin = "https://127.0.0.1:" + std::to_string(port);
    if (auto failed = hp::contentpublish::Publish(*loaded, *settings, {dir / "tree", nginxOrigin, ""});
        !failed.empty()) {
        error = failed;
        return;
    }
    StartNginx(*nginxProgram, port);
}

ContentRig::~ContentRig() {
    server.reset();
    // The guard also covers a failed fork, which leaves -1 here: kill would take 0 as the caller's
    // own process group and -1 as every process it may signal. Waiting reaps the child and lets
    // nginx finish before its files go.
    if (nginx > 0) {
        ::kill(nginx, SIGTERM);
        ::waitpid(nginx, nullptr, 0);
    }
    // remove_all reports into an error code, because an exception leaving a destructor would end
    // the program.
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

// Writes a configuration whose paths lie in the rig's folder, starts nginx on it as a child and
// returns once the port accepts a connection, or sets `error` when it does not.
void ContentRig::StartNginx(const std::string& program, int port) {
    const auto folder = dir / "nginx";
    // nginx makes the body, proxy and other folders itself, but not the parent they share.
    std::filesystem::create_directories(folder / "temp");
    const std::string d = folder.string(), tree = (dir / "tree" / "nginx").string(), tls = (dir / "tls").string();
    // With "daemon off" the forked child stays nginx's master process, so the pid kept here is the
    // one the destructor must signal. The maps are included at http level, since nginx allows map
    // blocks only there, and the locations inside the server block.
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
    // Both strings are built before the fork: the content server may already have threads, and a
    // child forked from such a process should not allocate memory before exec.
    const std::string config = d + "/nginx.conf", errors = d + "/error.log";
    nginx = ::fork();
    // The child asks for SIGTERM when its parent dies, so nginx does not outlive a benchmark that
    // crashed. Its output is dropped; -e sends even the errors from before the configuration is
    // read to the log. A failed exec leaves with 127, and the parent notices it only because the
    // port never answers.
    if (nginx == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        int out = ::open("/dev/null", O_WRONLY);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execl(program.c_str(), program.c_str(), "-p", d.c_str(), "-c", config.c_str(), "-e", errors.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Up to 250 tries with 20 ms between them give nginx about 5 seconds. Each try takes a new
    // socket, since one whose connect failed cannot be relied on for another.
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
    // The pid is kept even now, so the destructor still ends a child that was merely slow.
    error = "nginx did not start; see " + errors;
}

// Built on the first call and shared by later ones, so the servers start once per process. A
// failed construction is kept as well, with its `error`, and is not tried again. The destructor
// runs at normal program exit.
ContentRig& TheContentRig() {
    static ContentRig rig;
    return rig;
}

}  // namespace hp::bench
