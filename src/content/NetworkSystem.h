// NetworkSystem: the game's only way to the network, a system on the bus. Four GET operations over the
// HTTP client it owns: bytes with retries, a picture made into a texture, the same through two queues that
// bound how many pictures load at once (network and device files), and a download that resumes from a part
// file under "/DTemp/" across attempts and runs. Each takes a GetRequestConfig by value and answers how the
// request ended; how each spends its attempt budget is the one RetryRule. Every answer is bounded by a build
// setting (MaxAnswerBytes, MaxThumbnailBytes, MaxPackageBytes); one over it is refused as a
// DataProcessingError and never used. The operations are lazy tasks that start when first awaited, and never
// throw for network failures. Main thread only; the transfers run on the client's network thread.
//
//   GetRequestConfig config;
//   config.SetUrl(url);
//   config.RetryTimes = 3;
//   config.Timeout = 10;
//   Result<fs::Bytes, RequestFailure> body = co_await network.AsyncGet(std::move(config));
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/Component.h"
#include "app/DebugLogger.h"
#include "app/RTConfig.h"
#include "app/TransferLimits.h"
#include "platform/Result.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/fs/AtomicFile.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/net/HttpClient.h"

namespace hp::async {
class MainLoop;
}

namespace hp::transfer {

// One request, a plain value: the operation keeps its own copy.
struct GetRequestConfig {
    std::int32_t RetryTimes = 0;                 // attempt budget; RetryRule says how each operation counts it
    std::int32_t Timeout = 0;                    // seconds per attempt; 0 = none
    net::HeaderList Headers;                     // sent on every attempt, in this order
    async::CancellationToken CancellationToken;  // honoured by the texture fetch and the resumable download
    app::RTConfig RTConfig;                // the texture's pixel format
    std::optional<std::string> ResumeKey;  // the resumable download's part file name

    // An address starting with "http://" is stored with every "http://" in it replaced by "https://";
    // any other text is stored as it is.
    void SetUrl(std::string_view url);
    const std::string& Url() const { return _url; }

private:
    std::string _url;
};

// Why a request gave no answer, from its last attempt: the result code, the HTTP layer's error text and the
// body text the attempt received (a server's error page). A budget that allowed no attempt leaves the code
// InProgress and the text "unknown".
struct RequestFailure {
    net::RequestResult code = net::RequestResult::InProgress;
    std::string message = "unknown";
    std::string body;

    operator Error() const { return {message}; }
};

struct TextureRequestResult {
    std::unique_ptr<gfx::RenderTarget> Texture;  // the caller owns it
    std::optional<fs::Bytes> RawData;            // also kept when the picture does not decode
    Result<void, RequestFailure> Outcome = RequestFailure{};
};

class NetworkSystem : public app::BaseSystem, public app::TransferLimits {
public:
    NetworkSystem();
    ~NetworkSystem() override;

    void OnFrameworkInit() override;
    void SetParallelLimits(int maxParallelNet, int maxParallelLocal) override;

    // Up to RetryTimes attempts (none for 0), no pause between them. The body of the first success, or the
    // last attempt's failure.
    async::Task<Result<fs::Bytes, RequestFailure>> AsyncGet(GetRequestConfig config);

    // Up to RetryTimes + 1 attempts. The first has a 3-second limit so that a stalled connection is retried
    // quickly; the bytes it received are kept and the later attempts ask only for the rest. A connection
    // failure tries again, cancellation or an HTTP error status ends at once. A picture that does not decode
    // ends with DataProcessingError and RawData still set. The picture is decoded on a worker and becomes
    // a render target as RTConfig says (AppUtil::GetRT).
    async::Task<TextureRequestResult> AsyncGetTexture(GetRequestConfig config);

    // AsyncGetTexture once the chosen queue's passport admits it (checked once per frame). A passport stays
    // open while the running count is at most the limit, so limit + 1 fetches run at once.
    async::Task<TextureRequestResult> AsyncGetTextureByQueue(GetRequestConfig config, bool isLocal);

    // Up to RetryTimes attempts, each asking for the bytes after those already in DownloadTemp() + ResumeKey
    // and streaming the answer into that part file as it arrives, so a cut or cancelled attempt leaves there
    // what it received. A resumed success leaves the package as the part file's name + ".zip" and no part
    // file; a fresh one removes the part file. A server that ignores the range (200) gives the whole
    // package, which replaces the part file's bytes; one that cannot satisfy it (416) gets a fresh request
    // from 0. A package over the build's MaxPackageBytes is refused (DataProcessingError) and its part file
    // deleted. Answers the package, or the last attempt's failure. File errors while reading the package back
    // end the task with their exception.
    async::Task<Result<fs::Bytes, RequestFailure>> BreakpointGet(GetRequestConfig config);

    std::int32_t CurrentParallelNet() const { return _currentParallelNet; }
    std::int32_t CurrentParallelLocal() const { return _currentParallelLocal; }
    // Clamp to at least 0 and reopen or close the queue's passport against its limit.
    void SetCurrentParallelNet(std::int32_t value);
    void SetCurrentParallelLocal(std::int32_t value);

    std::string RootPath() const;
    std::string DownloadTemp() const { return RootPath() + "/DTemp/"; }

    std::int32_t MaxParallelNet = 15;
    std::int32_t MaxParallelLocal = 1;

private:
    async::MainLoop& Loop() const;
    net::HttpClient& Client();
    async::Task<Result<std::unique_ptr<gfx::RenderTarget>>> MakeTexture(const fs::Bytes& data, app::RTConfig config);

    bool _parallelPassportNet = false;
    std::int32_t _currentParallelNet = 0;
    bool _parallelPassportLocal = false;
    std::int32_t _currentParallelLocal = 0;
    // Made on first use: it needs the bus's loop and build settings, which exist once registered.
    std::unique_ptr<net::HttpClient> _client;
    app::DebugLogger _logger{"NetworkSystem", true};
};

}  // namespace hp::transfer
