/*
 * Reads the packaged first-launch answers and thumbnails through one shared fetch helper. Seeding
 * runs from the launch data to the category pages it names, then to the daily page; a fetched
 * answer gets the server's base address filled in on a worker and ends in the answer cache. A
 * launch document that fails ends the seeding, because it supplies the category names, while a
 * failed category page is logged and skipped. Thumbnails are found by a hash of their address and
 * go straight to the caller, bypassing the cache.
 */
#include "content/OfflineContent.h"

#include <utility>
#include <vector>

#include "app/AppUtil.h"
#include "app/BuildSettings.h"
#include "app/DebugLogger.h"
#include "app/FileUtil.h"
#include "app/LevelUuid.h"
#include "app/MainBus.h"
#include "content/ApiModel.h"
#include "content/ApiPayloads.h"
#include "content/CacheSystem.h"
#include "content/ServerAddresses.h"
#include "platform/async/MainLoop.h"
#include "platform/net/HttpClient.h"

namespace hp::transfer {

namespace {

constexpr std::string_view kOfflineTag = "Offline Cache";
constexpr std::string_view kOfflineThumbTag = "offlineCache";

}  // namespace

OfflineContent::OfflineContent(app::MainBus& bus, CacheSystem& cache) : _bus(bus), _cache(cache) {}
OfflineContent::~OfflineContent() = default;

// Ends in a slash, so callers append bare names such as "daily_data" directly.
std::string OfflineContent::Folder() const {
    return app::FileUtil::GetStreamPath(*_bus.Services().build) + "/init_data/";
}

async::Task<Result<fs::Bytes>> OfflineContent::Get(std::string address, std::int64_t maxBytes) {
    if (!_client) _client = std::make_unique<net::HttpClient>(*_bus.Services().loop);
    net::HttpRequest request;
    request.Url = address;
    request.MaxBodyBytes = maxBytes;
    net::HttpResponse response = co_await _client->Get(std::move(request));
    // The body is moved out only when the request both completed and succeeded. Otherwise the
    // caller gets the error text, with "unknown" in place of an empty one so that the log still
    // shows a reason.
    if (response.Completed() && response.Result == net::RequestResult::Success) co_return std::move(response.Body);
    co_return Error{response.Error.empty() ? "unknown" : response.Error};
}

async::Task<fs::Bytes> OfflineContent::ResolvedForServer(fs::Bytes packaged) {
    // The lambda owns the bytes and its captured host, so the worker never has to reach into the
    // model.
    auto resolve = [packaged = std::move(packaged), host = _bus.GetModel<ApiModel>().ServerHost] {
        return ResolvePackagedAnswer(packaged, host);
    };
    co_return co_await _bus.Services().loop->OnWorker(std::move(resolve));
}

async::Task<void> OfflineContent::SeedAnswers() {
    auto& api = _bus.GetModel<ApiModel>();
    const std::string folder = Folder();
    const std::int64_t maxBytes = _bus.Services().build->MaxAnswerBytes;

    Result<fs::Bytes> launch = co_await Get(folder + "init_data", maxBytes);
    if (!launch) {
        app::DebugLogger::LogError(folder + "init_data: " + launch.ErrorText(), kOfflineTag);
        co_return;
    }
    // Borrows the launch bytes, which stay alive in this coroutine's frame during the await. They
    // are moved away only after parsing, when the answer is cached.
    auto parse = [&launch] { return ParseApiLaunch(AsText(launch.Value())); };
    Result<std::optional<ApiLaunchStruct>> parsed = co_await _bus.Services().loop->OnWorker(std::move(parse));
    // A parse that yields no document counts as a failure too, logged as "null". Returning here,
    // before the first cache write, leaves nothing seeded.
    if (!parsed.Ok() || !parsed.Value()) {
        app::DebugLogger::LogError(
            folder + "init_data is not launch data: " + (parsed.Ok() ? "null" : parsed.ErrorText()), kOfflineTag);
        co_return;
    }
    std::vector<std::string> uuids;
    if (parsed.Value()->pigeon_hole) {
        for (const auto& category : *parsed.Value()->pigeon_hole)
            if (category && category->pigeonhole_stamp) uuids.push_back(*category->pigeonhole_stamp);
    }
    co_await _cache.SetAPICache(api.GetApiLaunchKey(), co_await ResolvedForServer(std::move(launch.Value())));

    for (const auto& uuid : uuids) {
        // The uuid becomes part of a file address, so it is checked before it is joined to the
        // folder. A bad one costs only its own category.
        if (!app::IsUsableUuid(uuid)) {
            app::DebugLogger::LogError("category \"" + uuid + "\" does not name a packaged file; skipped", kOfflineTag);
            continue;
        }
        const std::string address = folder + uuid;
        Result<fs::Bytes> page = co_await Get(address, maxBytes);
        if (!page) {
            app::DebugLogger::LogError(address + ": " + page.ErrorText(), kOfflineTag);
            continue;
        }
        co_await _cache.SetAPICache(api.GetApiLevelListKey(uuid), co_await ResolvedForServer(std::move(page.Value())));
    }

    // Nothing here depends on the categories, so the daily page is tried even when their pages
    // failed.
    const std::string dailyAddress = folder + "daily_data";
    Result<fs::Bytes> daily = co_await Get(dailyAddress, maxBytes);
    if (!daily) {
        app::DebugLogger::LogError(dailyAddress + ": " + daily.ErrorText(), kOfflineTag);
        co_return;
    }
    co_await _cache.SetAPICache(api.GetApiDailyListKey(), co_await ResolvedForServer(std::move(daily.Value())));
}

async::Task<std::optional<OfflineContent::Picture>> OfflineContent::FindThumbnail(std::string realUrl) {
    // The packaged picture is named after the address in the packaged page: relative to the server in
    // offline content made for any server, or whole in content made for one fixed address.
    std::vector<std::string> packagedAddresses;
    if (auto relative = ServerRelativeAddress(realUrl, _bus.GetModel<ApiModel>().ServerHost))
        packagedAddresses.push_back(std::move(*relative));
    packagedAddresses.push_back(realUrl);
    for (const auto& packagedAddress : packagedAddresses) {
        // The file name is the MD5 of the address text, so a candidate must equal the packaged
        // address byte for byte; another port alone would give another name.
        const std::string address = Folder() + "images/" + app::AppUtil::GetMD5(packagedAddress) + ".webp";
        Result<fs::Bytes> packaged = co_await Get(address, _bus.Services().build->MaxThumbnailBytes);
        app::DebugLogger::Log((packaged ? "True " : "False ") + address, kOfflineThumbTag);
        if (packaged) co_return Picture{address, std::move(packaged.Value())};
    }
    co_return std::nullopt;
}

}  // namespace hp::transfer
