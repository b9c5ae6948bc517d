// OfflineContent: the first-launch content installed beside the game (the build setting ContentPath, in the
// layout `hueprint-content offline` writes), read as file addresses through its own HttpClient with the
// answer and thumbnail size caps. Its file addresses are relative to the server, since it cannot know where
// the game will find its server; what it hands out is resolved against the server in use (ServerAddresses.h).
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Result.h"
#include "platform/async/Task.h"
#include "platform/fs/AtomicFile.h"

namespace hp::app {
class MainBus;
}
namespace hp::net {
class HttpClient;
}

namespace hp::transfer {

class CacheSystem;

class OfflineContent {
public:
    OfflineContent(app::MainBus& bus, CacheSystem& cache);
    ~OfflineContent();

    // Copies the launch data, the first page of every packaged category and the first daily page into the
    // answer cache. A packaged launch document that does not parse is not stored: the launch would take it
    // for the cached answer and fail even when the server can be reached.
    async::Task<void> SeedAnswers();

    struct Picture {
        std::string address;  // where it was read from
        fs::Bytes bytes;
    };
    // The packaged thumbnail of a picture address, looked up under its server-relative address first and
    // then under the whole one (content made for one fixed address); nullopt when none is packaged.
    async::Task<std::optional<Picture>> FindThumbnail(std::string realUrl);

private:
    std::string Folder() const;
    async::Task<Result<fs::Bytes>> Get(std::string address, std::int64_t maxBytes);
    // A packaged answer as the server in use would have given it, made on a worker.
    async::Task<fs::Bytes> ResolvedForServer(fs::Bytes packaged);

    app::MainBus& _bus;
    CacheSystem& _cache;
    std::unique_ptr<net::HttpClient> _client;  // made on first use
};

}  // namespace hp::transfer
