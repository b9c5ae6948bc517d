/*
 * Brings the catalogue up at launch from one launch document, taken from the cache or else from
 * the server. AsyncInit is the entry: it creates the daily list, then PrepareLaunchData picks the
 * source. Both sources meet in LoadLaunchDataFromJson, which parses on a worker, then fills
 * LibraryModel and the remote configuration. _launchError carries a failure from any of these
 * steps to the point where LaunchDataReady is set.
 */
#include "catalogue/MainSystem.h"

#include <memory>
#include <utility>

#include "analytics/EventTracker.h"
#include "app/AppModel.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "app/NativeUtil.h"
#include "catalogue/DailyModel.h"
#include "catalogue/LibraryModel.h"
#include "content/ApiModel.h"
#include "content/ApiPayloads.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "content/ThumbnailItem.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"

namespace hp::catalogue {

namespace {

constexpr std::int32_t kCategoryPageSize = 48;
constexpr std::int32_t kDailyPageSize = 50;
constexpr const char* kDefaultCategoryName = "For You";
constexpr const char* kBannerKey = "banner";

}  // namespace

void MainSystem::TakeComponents() {
    auto& bus = Bus();
    _apiModel = &bus.GetModel<transfer::ApiModel>();
    _appModel = &bus.GetModel<app::AppModel>();
    _configModel = &bus.GetModel<app::ConfigModel>();
    _libraryModel = &bus.GetModel<LibraryModel>();
    _dailyModel = &bus.GetModel<DailyModel>();
    _networkSystem = &bus.GetSystem<transfer::NetworkSystem>();
    _cacheSystem = &bus.GetSystem<transfer::CacheSystem>();
}

void MainSystem::OnFrameworkInit() { TakeComponents(); }

async::Task<void> MainSystem::AsyncInit() {
    TakeComponents();
    // Awaited before PrepareLaunchData, which looks in the API cache first, so the offline cache
    // is set up by the time of that lookup.
    if (_appModel->IsFirstRun()) co_await _cacheSystem->InitOfflineCache();
    InitDailyData();
    co_await PrepareLaunchData();
}

void MainSystem::InitDailyData() {
    _dailyModel->DailyDataList = std::make_shared<DailyDataList>(Bus(), _libraryModel->LevelPool(), kDailyPageSize);
}

async::Task<void> MainSystem::PrepareLaunchData() {
    // Every preparation judges afresh, so that a retry can succeed once usable launch data is there.
    _launchError = false;
    auto& stopwatch = Bus().RequestStopwatch;
    stopwatch.Reset();
    stopwatch.Start();
    auto cached = co_await _cacheSystem->GetAPICache(_apiModel->GetApiLaunchKey());
    if (cached) {
        // The result can be dropped because a document that does not read has already set
        // _launchError.
        co_await LoadLaunchDataFromJson(std::move(*cached));
        // Started whether or not the cached document read, and not awaited, so a launch with a
        // cached document does not wait for the server.
        async::Spawn(RefreshInBackground(), "MainSystem.AutoUpdateLaunchData");
    } else {
        // A network error does not set _launchError by itself. The callback runs only after the
        // answer was read and cached, so a fresh still false covers every way the update can fail.
        // The await keeps this local alive while the callback refers to it.
        bool fresh = false;
        auto onCompleted = [&fresh] { fresh = true; };
        co_await AutoUpdateLaunchData(onCompleted);
        if (!fresh) _launchError = true;
    }
    LaunchDataReady = !_launchError;
    stopwatch.Stop();
}

async::Task<void> MainSystem::RefreshInBackground() {
    // Counted before the first wait, so the refresh shows as running from the start; the
    // destructor below takes it off again however the coroutine ends.
    ++*_refreshesRunning;
    // Shared with the frame: a quit while the refresh waits destroys the frame after the system.
    struct Finished {
        std::shared_ptr<int> running;
        ~Finished() { --*running; }
    } finished{_refreshesRunning};
    co_await AutoUpdateLaunchData({});
}

async::Task<void> MainSystem::AutoUpdateLaunchData(std::function<void()> onCompleted) {
    transfer::GetRequestConfig config;
    config.RetryTimes = 3;
    config.SetUrl(_apiModel->GetApiLaunchUrl());
    config.Timeout = 10;
    config.Headers = _apiModel->GetPublicHeader();
    _logger.Log("Get launch: " + config.Url());
    auto body = co_await _networkSystem->AsyncGet(std::move(config));
    if (!body) {
        _logger.LogWarning("Get launch failed: network error");
        ReportLaunchFailed(body.Error().message + body.Error().body);
        co_return;
    }
    // Copied because loading consumes the bytes, while the cache write and the log further down
    // still need them.
    fs::Bytes document = *body;
    bool loaded = co_await LoadLaunchDataFromJson(std::move(body).Value());
    // Only logs here: LoadLaunchDataFromJson has already reported the failure to analytics, and a
    // second report would count it twice.
    if (!loaded) {
        _logger.LogWarning("Get launch failed: server error");
        co_return;
    }
    // Cached only once it has been read: an answer that is not launch data (a captive portal's page) must
    // not replace the document the next launch can start from offline.
    co_await _cacheSystem->SetAPICache(_apiModel->GetApiLaunchKey(), document);
    // The background refresh passes an empty function, and calling that would throw.
    if (onCompleted) onCompleted();
    _logger.Log("Get launch success:" + std::string(transfer::AsText(document)));
}

// Checks the whole document before changing a model, so a bad answer leaves the present catalogue
// and configuration in place. After the parse there are no more waits, so main-thread code sees
// the banners, categories and default index change together.
async::Task<bool> MainSystem::LoadLaunchDataFromJson(fs::Bytes data) {
    const bool firstRun = _appModel->IsFirstRun();
    co_await _cacheSystem->ThumbCacheSetReady();
    auto parse = [data = std::move(data)] { return transfer::ParseApiLaunch(transfer::AsText(data)); };
    auto parsed = co_await async::OnWorker(std::move(parse));
    // A null document is turned into an error so that it takes the same path as a parse failure
    // and is never dereferenced below.
    if (parsed.Ok() && !parsed.Value()) parsed = Error{"document: null where the launch data belongs"};
    if (!parsed.Ok()) {
        _logger.LogError(parsed.ErrorText());
        _launchError = true;
        ReportLaunchFailed(parsed.ErrorText());
        co_return false;
    }
    const transfer::ApiLaunchStruct& launch = *parsed.Value();

    // Elements that are JSON null describe nothing and are left out.
    auto banners = std::make_shared<LibraryModel::BannerArray>();
    if (launch.kite_flying) {
        for (const auto& banner : *launch.kite_flying) {
            if (!banner) continue;
            BannerData made;
            made.Type = static_cast<ActionType>(banner->mold_form);
            made.Thumbnail = transfer::ThumbnailItem::Create(banner->desert_mirage.value_or(""), _cacheSystem,
                                                             _networkSystem, firstRun, kBannerKey);
            made.ActionParam = banner->spider_web.value_or("");
            // Counts from 1 over the banners kept, not over the document's elements: banner, null,
            // banner gives 1 and 2.
            made.Index = static_cast<std::int32_t>(banners->size()) + 1;
            banners->push_back(std::move(made));
        }
    }
    // Set even when the document has no banners, so an empty array then replaces the old one.
    _libraryModel->SetBannerData(std::move(banners));

    auto categories = std::make_shared<LibraryModel::CategoryArray>();
    std::int32_t defaultIndex = 0;
    if (launch.pigeon_hole) {
        for (const auto& category : *launch.pigeon_hole) {
            if (!category) continue;
            CategoryData made;
            made.id = category->footprint_marker;
            made.Uuid = category->pigeonhole_stamp.value_or("");
            made.Name = category->pigeonhole_title.value_or("");
            made.DisplayName = category->tongue_pigeonhole_title.value_or("");
            // Every load makes new lists, so paging begins again after a refresh. The shared pool
            // still gives them the same LevelData objects for levels that remain in use.
            made.LevelDataList = std::make_shared<LevelDataList>(Bus(), _libraryModel->LevelPool(), made.id, made.Uuid,
                                                                 kCategoryPageSize);
            if (made.Name == kDefaultCategoryName) {
                // Taken before the push, so the size is the position this category is about to
                // get: after one kept category and one null it is 1. If the name occurs twice, the
                // last one wins.
                defaultIndex = static_cast<std::int32_t>(categories->size());
                // Set before the list is published, because the list reads the flag each time it
                // builds a page.
                if (firstRun) made.LevelDataList->UseOfflineCache = true;
            }
            categories->push_back(std::move(made));
        }
    }
    _libraryModel->CategoryDefaultIndex = defaultIndex;
    _libraryModel->SetCategoryData(std::move(categories));

    // A document without this field leaves the earlier configuration standing.
    if (launch.param_config) _configModel->RemoteConfigJson = *launch.param_config;
    co_return true;
}

void MainSystem::ReportLaunchFailed(const std::string& reason) {
    analytics::EventTracker::LaunchApiFailed(reason, app::NativeUtil::GetNetworkType(Bus().Services().native));
}

}  // namespace hp::catalogue
