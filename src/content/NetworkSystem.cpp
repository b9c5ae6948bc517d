#include "content/NetworkSystem.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <utility>

#include "app/AppUtilTextures.h"
#include "app/BuildSettings.h"
#include "app/ConfigModel.h"
#include "app/FileUtil.h"
#include "app/MainBus.h"
#include "content/RetryRule.h"
#include "platform/Assert.h"
#include "platform/async/MainLoop.h"
#include "platform/codec/Image.h"

namespace hp::transfer {

namespace {

using net::RequestResult;

constexpr long kRangeNotSatisfiable = 416;

net::HttpRequest MakeRequest(const GetRequestConfig& config, std::int32_t timeoutSeconds,
                             std::optional<std::int64_t> rangeStart, bool cancellable, std::int64_t maxBytes) {
    net::HttpRequest request;
    request.Url = config.Url();
    request.Headers = config.Headers;
    request.Timeout = std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : 0);
    request.RangeStart = rangeStart;
    request.MaxBodyBytes = maxBytes;
    if (cancellable) request.Cancellation = config.CancellationToken;
    return request;
}

// Whether the body is the resource's bytes rather than an error page: a success status, or a file address.
bool CarriesContent(const net::HttpResponse& response) {
    return response.Status == 0 || response.Status == 200 || response.Status == 206;
}

// Where the body of an answer to a request for the bytes from `offset` on begins. A server that ignores the
// range answers 200 with the whole resource, and appending that to the bytes already held would corrupt it.
std::int64_t BodyStart(const net::HttpResponse& response, std::int64_t offset) {
    return response.Status == 200 ? 0 : offset;
}

RequestFailure FailureOf(const net::HttpResponse& response) {
    return {response.Completed() || response.TooLarge ? response.Result : RequestResult::ConnectionError,
            response.Error, response.BodyText()};
}

// The part file's length, creating the download folder and an empty part file when they are missing.
std::int64_t PreparePart(const std::filesystem::path& part) {
    std::filesystem::create_directories(part.parent_path());
    if (!std::filesystem::exists(part)) {
        std::ofstream created(part, std::ios::binary);
        if (!created) throw std::runtime_error("cannot create the part file " + part.string());
    }
    return static_cast<std::int64_t>(std::filesystem::file_size(part));
}

void EmptyPart(const std::filesystem::path& part) { std::filesystem::resize_file(part, 0); }

fs::Bytes ReadPackage(const std::filesystem::path& path) {
    auto read = fs::ReadWholeFile(path);
    if (!read || !*read)
        throw std::runtime_error("cannot read the downloaded package " + path.string() + ": " + read.ErrorText());
    return std::move(**read);
}

// A download that did not resume removes its part file, which would otherwise stay behind empty; a resumed
// one leaves the package beside it as ".zip" instead. The body was streamed into the part file, so the
// package is read back from disk.
fs::Bytes TakePackage(const std::filesystem::path& part, bool resumed) {
    if (!resumed) {
        fs::Bytes package = ReadPackage(part);
        std::filesystem::remove(part);
        return package;
    }
    const std::filesystem::path copy = part.string() + ".zip";
    std::filesystem::rename(part, copy);
    return ReadPackage(copy);
}

}  // namespace

void GetRequestConfig::SetUrl(std::string_view url) {
    constexpr std::string_view kPlain = "http://";
    constexpr std::string_view kSecure = "https://";
    std::string stored(url);
    if (stored.starts_with(kPlain)) {
        for (auto at = stored.find(kPlain); at != std::string::npos; at = stored.find(kPlain, at + kSecure.size()))
            stored.replace(at, kPlain.size(), kSecure);
    }
    _url = std::move(stored);
}

NetworkSystem::NetworkSystem() = default;
NetworkSystem::~NetworkSystem() = default;

void NetworkSystem::OnFrameworkInit() {
    SetCurrentParallelNet(0);
    SetCurrentParallelLocal(0);
}

void NetworkSystem::SetParallelLimits(int maxParallelNet, int maxParallelLocal) {
    MaxParallelNet = maxParallelNet;
    MaxParallelLocal = maxParallelLocal;
}

void NetworkSystem::SetCurrentParallelNet(std::int32_t value) {
    _currentParallelNet = std::max(0, value);
    _parallelPassportNet = MaxParallelNet >= _currentParallelNet;
}

void NetworkSystem::SetCurrentParallelLocal(std::int32_t value) {
    _currentParallelLocal = std::max(0, value);
    _parallelPassportLocal = MaxParallelLocal >= _currentParallelLocal;
}

std::string NetworkSystem::RootPath() const { return Bus().GetModel<app::ConfigModel>().RootPath(); }

async::MainLoop& NetworkSystem::Loop() const { return *Bus().Services().loop; }

net::HttpClient& NetworkSystem::Client() {
    if (!_client) {
        net::HttpClientOptions options;
        options.ExtraCaBundle = Bus().Services().build->ExtraCaBundle;
        _client = std::make_unique<net::HttpClient>(Loop(), options);
    }
    return *_client;
}

async::Task<Result<fs::Bytes, RequestFailure>> NetworkSystem::AsyncGet(GetRequestConfig config) {
    RequestFailure failure;
    for (std::int32_t attempt = 0; attempt < kBytesRetry.Attempts(config.RetryTimes); ++attempt) {
        auto response = co_await Client().Get(MakeRequest(config, kBytesRetry.TimeoutSeconds(attempt, config.Timeout),
                                                          std::nullopt, false, Bus().Services().build->MaxAnswerBytes));
        if (response.Completed() && response.Result == RequestResult::Success) co_return std::move(response.Body);
        failure = FailureOf(response);
        _logger.LogWarning("get failed (attempt " + std::to_string(attempt + 1) + "): " + config.Url() + ": " +
                           response.Error);
        if (!kBytesRetry.Retries(response, false)) break;
    }
    co_return failure;
}

async::Task<TextureRequestResult> NetworkSystem::AsyncGetTexture(GetRequestConfig config) {
    TextureRequestResult result;
    const std::int64_t maxBytes = Bus().Services().build->MaxThumbnailBytes;
    fs::Bytes held;  // what the first attempt received before it failed
    RequestFailure failure;
    for (std::int32_t attempt = 0; attempt < kPictureRetry.Attempts(config.RetryTimes); ++attempt) {
        const std::int32_t timeout = kPictureRetry.TimeoutSeconds(attempt, config.Timeout);
        std::optional<std::int64_t> range;
        if (!held.empty()) range = static_cast<std::int64_t>(held.size());
        auto response = co_await Client().Get(MakeRequest(config, timeout, range, true, maxBytes));
        if (range && response.Completed() && response.Status == kRangeNotSatisfiable) {
            held.clear();
            range.reset();
            response = co_await Client().Get(MakeRequest(config, timeout, range, true, maxBytes));
        }

        if (response.Completed() && response.Result == RequestResult::Success) {
            if (range && BodyStart(response, *range) > 0) {
                held.insert(held.end(), response.Body.begin(), response.Body.end());
                result.RawData = std::move(held);
            } else {
                result.RawData = std::move(response.Body);
            }
            auto texture = co_await MakeTexture(*result.RawData, config.RTConfig);
            if (texture) {
                result.Texture = std::move(texture).Value();
                result.Outcome = {};
            } else {
                failure.code = RequestResult::DataProcessingError;
                failure.message = texture.ErrorText();
                result.Outcome = failure;
                _logger.LogWarning("picture from " + config.Url() + " does not decode: " + texture.ErrorText());
            }
            co_return result;
        }
        if (response.TooLarge) {
            failure = FailureOf(response);
            _logger.LogError("picture refused: " + config.Url() + ": " + response.Error);
        } else {
            // Only a refused or undecodable picture says why; the texts stay those of an earlier attempt.
            failure.code = response.Completed() ? response.Result : RequestResult::ConnectionError;
        }
        result.Outcome = failure;
        if (!kPictureRetry.Retries(response, config.CancellationToken.IsCancellationRequested())) co_return result;
        if (attempt == 0 && CarriesContent(response)) held = std::move(response.Body);
    }
    co_return result;
}

async::Task<TextureRequestResult> NetworkSystem::AsyncGetTextureByQueue(GetRequestConfig config, bool isLocal) {
    // Admitting inside the per-frame check lets each admission close the passport before the next waiting
    // fetch is checked, so one frame never admits more than the passport allows.
    std::function<bool()> admit = [this, isLocal] {
        if (isLocal ? !_parallelPassportLocal : !_parallelPassportNet) return false;
        if (isLocal) {
            SetCurrentParallelLocal(_currentParallelLocal + 1);
        } else {
            SetCurrentParallelNet(_currentParallelNet + 1);
        }
        return true;
    };
    co_await Loop().WaitUntil(std::move(admit));

    auto release = [this, isLocal] {
        if (isLocal) {
            SetCurrentParallelLocal(_currentParallelLocal - 1);
        } else {
            SetCurrentParallelNet(_currentParallelNet - 1);
        }
    };
    TextureRequestResult result;
    try {
        result = co_await AsyncGetTexture(std::move(config));
    } catch (...) {
        release();
        throw;
    }
    release();
    co_return result;
}

async::Task<Result<fs::Bytes, RequestFailure>> NetworkSystem::BreakpointGet(GetRequestConfig config) {
    HP_ASSERT(config.ResumeKey.has_value(), "BreakpointGet needs a ResumeKey: it names the download's part file");
    const std::filesystem::path part = DownloadTemp() + *config.ResumeKey;
    const std::int64_t maxBytes = Bus().Services().build->MaxPackageBytes;
    auto& loop = Loop();
    std::int32_t timeout = config.Timeout;
    auto request = [&](std::int64_t length) {
        net::HttpRequest streamed = MakeRequest(config, timeout, length, true, maxBytes);
        streamed.BodyFile = part;
        return Client().Get(std::move(streamed));
    };
    RequestFailure failure;
    for (std::int32_t attempt = 0; attempt < kDownloadRetry.Attempts(config.RetryTimes); ++attempt) {
        auto prepare = [&part] { return PreparePart(part); };
        std::int64_t length = co_await loop.OnWorker(std::move(prepare));

        timeout = kDownloadRetry.TimeoutSeconds(attempt, config.Timeout);
        auto response = co_await request(length);
        if (length > 0 && response.Completed() && response.Status == kRangeNotSatisfiable) {
            // The part file holds as much as the server has, or more: its bytes cannot be trusted.
            _logger.LogWarning("range not satisfiable, downloading " + config.Url() + " again from the start");
            auto drop = [&part] { EmptyPart(part); };
            co_await loop.OnWorker(std::move(drop));
            length = 0;
            response = co_await request(length);
        }

        if (response.Completed() && response.Result == RequestResult::Success) {
            auto take = [&part, resumed = length > 0] { return TakePackage(part, resumed); };
            co_return co_await loop.OnWorker(std::move(take));
        }
        failure = FailureOf(response);
        if (response.TooLarge) {
            _logger.LogError("package refused: " + config.Url() + ": " + response.Error);
            // Whatever arrived belongs to a package that will never fit: the next attempt starts clean.
            co_await app::FileUtil::TryDeleteFile(part.string());
        } else {
            // What arrived of the package is in the part file already; an error page never goes there.
            _logger.LogWarning("download failed (attempt " + std::to_string(attempt + 1) + "): " + config.Url() + ": " +
                               response.Error);
        }
        if (!kDownloadRetry.Retries(response, config.CancellationToken.IsCancellationRequested())) break;
    }
    co_return failure;
}

async::Task<Result<std::unique_ptr<gfx::RenderTarget>>> NetworkSystem::MakeTexture(const fs::Bytes& data,
                                                                                   app::RTConfig config) {
    // The same as AppUtil::GetRTFromByte, with the decoding moved off the main thread.
    auto decode = [&data] { return codec::DecodeImage(data, codec::RowOrder::BottomFirst); };
    HP_CO_TRY(codec::Image decoded, co_await Loop().OnWorker(std::move(decode)));
    auto picture = std::make_unique<gfx::Texture>(gfx::Texture::FromImage(decoded));
    std::unique_ptr<gfx::RenderTarget> target = app::AppUtil::GetRT(std::move(picture), config);
    if (!target) co_return Error{};
    co_return std::move(target);
}

}  // namespace hp::transfer
