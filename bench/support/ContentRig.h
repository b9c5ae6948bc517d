// ContentRig: the content server and nginx side by side on loopback, serving the same catalogue of kLevels
// levels (1 MB packages, 30 KB thumbnails, all in "For You"): the content server in this process, nginx (when
// installed) in a child process over the published static tree, both over TLS from one local authority and
// with kServerThreads threads or worker processes. Made once per process and removed at exit. Shared by
// the content server's benchmark and the load run of `./cbn harden`.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "content-server/ContentServer.h"

namespace hp::bench {

inline constexpr int kLevels = 200;
inline constexpr std::size_t kPackageSize = 1 << 20;
inline constexpr const char* kPackage = "/files/packages/lvl-100.zip";
inline constexpr const char* kThumbnail = "/files/thumbnails/lvl-100.webp";
inline constexpr int kServerThreads = 4;

struct ContentRig {
    std::filesystem::path dir;
    std::string authority;  // the CA bundle both servers' certificates chain to
    std::string pagePath;   // a signed request for a full category page of 48 levels
    std::unique_ptr<contentserver::ContentServer> server;
    std::string serverOrigin;
    pid_t nginx = -1;
    std::string nginxOrigin;  // empty when nginx is not installed
    std::string error;        // why the rig could not be made

    ContentRig();
    ~ContentRig();
    ContentRig(const ContentRig&) = delete;
    ContentRig& operator=(const ContentRig&) = delete;

private:
    void StartNginx(const std::string& program, int port);
};

ContentRig& TheContentRig();

}  // namespace hp::bench
