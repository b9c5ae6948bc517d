#include "analytics/EventTrackSystem.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "analytics/EventTracker.h"
#include "analytics/TrackConversion.h"
#include "app/AppModel.h"
#include "app/AppServices.h"
#include "app/BusEvents.h"
#include "app/DebugLogger.h"
#include "app/KeyModel.h"
#include "app/MainBus.h"
#include "platform/async/Spawn.h"
#include "platform/log/Log.h"

namespace hp::analytics {

namespace {

constexpr std::string_view kLogTag = "Tracker";
constexpr std::string_view kInvalidDeepLinkJson = "The json is invalid";
constexpr std::chrono::milliseconds kConversionTimeout{10000};
constexpr std::int64_t kMaxConversionBytes = 64 * 1024;

// One line per value: " - key : value".
std::string ValuesText(const TrackValues& values) {
    std::string text;
    for (const auto& [key, value] : values) {
        text += " - ";
        text += key;
        text += " : ";
        text += TrackValueText(value);
        text += '\n';
    }
    return text;
}

// A service that fails while taking an event costs that service the event, nothing more.
template <typename Send>
void Isolated(AnalyticsService service, Send send) {
    try {
        send();
    } catch (const std::exception& error) {
        app::DebugLogger::LogError(std::string(ServiceName(service)) + " failed: " + error.what(), kLogTag);
    }
}

std::string Joined(const std::string& base, std::string_view path) {
    if (base.empty()) return {};
    std::string url = base;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url + std::string(path);
}

net::HeaderList Bearer(const std::string& token) {
    if (token.empty()) return {};
    return {{"Authorization", "Bearer " + token}};
}

// A key that does not decode leaves its service without an address: its events stay queued.
std::string DecodedKey(std::string (app::KeyModel::*read)(), app::KeyModel& keys, std::string_view name) {
    try {
        return (keys.*read)();
    } catch (const std::exception& error) {
        log::Error("analytics: the build setting {} does not decode: {}", name, error.what());
        return {};
    }
}

}  // namespace

EventTrackSystem::~EventTrackSystem() {
    // The tracker must never hand events to a system that is gone.
    EventTracker::Detach(this);
}

void EventTrackSystem::OnFrameworkInit() {
    _activityListener = std::make_unique<ActivityListener>(Bus(), Bus().GetModel<app::AppModel>());
}

async::Task<void> EventTrackSystem::AsyncInit() {
    StartServices();
    EventTracker::Init(this);
    co_return;
}

void EventTrackSystem::StartServices() {
    auto& services = Bus().Services();
    // The keys are build settings; decoding them needs no state of the bus's KeyModel.
    app::KeyModel keys(*services.build);
    const std::string host = DecodedKey(&app::KeyModel::ProductAnalyticsHost, keys, "ProductAnalyticsHost");
    const std::string appId = DecodedKey(&app::KeyModel::ProductAnalyticsAppId, keys, "ProductAnalyticsAppId");
    const std::string devKey = DecodedKey(&app::KeyModel::AttributionDevKey, keys, "AttributionDevKey");

    _httpClient = std::make_shared<net::HttpClient>(*services.loop, net::HttpClientOptions{services.build->ExtraCaBundle});
    if (!_testSink) _delivery = MakeDelivery(keys);
    RecordSink& sink = _testSink ? *_testSink : *_delivery;
    _trackerProductAnalytics = std::make_unique<TrackerProductAnalytics>(sink, *services.settings);
    _trackerAttribution =
        std::make_unique<TrackerAttribution>(sink, devKey, services.build->AppStoreID, *_trackerProductAnalytics);
    Isolated(AnalyticsService::ProductAnalytics,
             [&] { _trackerProductAnalytics->Init(host, appId, *_trackerAttribution); });
    _trackerAppAnalytics = std::make_unique<TrackerAppAnalytics>(sink, &Bus(), DeepLinkLevelOpener);
    _trackerAppAnalytics->Init(app::AppModel::DebugMode(), {_httpClient, services.build->PushUrl});
    if (_delivery) _delivery->Start();
    async::Spawn(FetchConversionData(services.build->AttributionConversionUrl, devKey), "conversion data");
}

async::Task<void> EventTrackSystem::FetchConversionData(std::string url, std::string devKey) {
    auto& settings = *Bus().Services().settings;
    if (url.empty() || settings.GetInt(kConversionReadKey, 0) == 1) co_return;
    net::HttpRequest request{.Url = url + "?id=" + _trackerProductAnalytics->DistinctId(),
                             .Headers = Bearer(devKey),
                             .Timeout = kConversionTimeout};
    request.MaxBodyBytes = kMaxConversionBytes;
    net::HttpResponse response = co_await _httpClient->Get(std::move(request));
    if (response.Result != net::RequestResult::Success) {
        // Asked again at the next start.
        app::DebugLogger::LogWarning("conversion data not received: " + response.Error, kLogTag);
        co_return;
    }
    settings.SetInt(kConversionReadKey, 1);
    co_await _trackerAttribution->OnConversionData(response.BodyText(), Bus().GetModel<app::AppModel>(),
                                                   Bus().FrameworkReady());
}

std::unique_ptr<EventDelivery> EventTrackSystem::MakeDelivery(app::KeyModel& keys) {
    auto& services = Bus().Services();
    const auto& build = *services.build;
    const std::filesystem::path path = std::filesystem::path(services.rootPath) / kQueueFileName;
    auto opened = EventQueue::Open(path, build.AnalyticsQueueCapacity);
    if (!opened) {
        // Without a file the run's events are still sent; only their durability is lost.
        log::Error("analytics queue {} unusable ({}); this run keeps its events in memory", path.string(),
                   opened.ErrorText());
        opened = EventQueue::Open(":memory:", build.AnalyticsQueueCapacity);
    }
    std::shared_ptr<EventQueue> queue = opened ? std::move(opened).Value() : nullptr;
    const std::string appId = DecodedKey(&app::KeyModel::ProductAnalyticsAppId, keys, "ProductAnalyticsAppId");
    std::vector<DeliveryTarget> targets{
        {AnalyticsService::AppAnalytics, Joined(build.AppAnalyticsUrl, "/v1/logs"), Bearer(build.AppAnalyticsKey),
         [name = build.ProductName, version = build.Version](const std::vector<std::string>& records) {
             return TrackerAppAnalytics::BatchBody(name, version, records);
         }},
        {AnalyticsService::Attribution, Joined(build.AttributionUrl, "/postbacks"),
         Bearer(DecodedKey(&app::KeyModel::AttributionDevKey, keys, "AttributionDevKey")),
         [](const std::vector<std::string>& records) { return TrackerAttribution::BatchBody(records); }},
        {AnalyticsService::ProductAnalytics,
         Joined(DecodedKey(&app::KeyModel::ProductAnalyticsHost, keys, "ProductAnalyticsHost"), "/batch/"),
         {},
         [appId](const std::vector<std::string>& records) { return TrackerProductAnalytics::BatchBody(appId, records); }},
    };
    return std::make_unique<EventDelivery>(std::move(queue), _httpClient, std::move(targets));
}

void EventTrackSystem::SendTrackEvent(std::string_view eventName, std::optional<TrackValues> eventValues) {
    if (app::AppModel::DebugMode()) {
        const std::string values = eventValues ? ValuesText(*eventValues) : std::string();
        app::DebugLogger::Log(eventValues ? std::string(eventName) + "\n" + values : std::string(eventName), kLogTag);
        // A started system is registered on a bus; events reach one that is not only from its own tests.
        if (ServicesStarted())
            Bus().SendEvent(app::ComEventDebugText{std::string(eventName), values,
                                                   eventValues ? static_cast<std::int32_t>(eventValues->size()) : 0});
    }
    if (ServicesStarted()) {
        if (!eventValues) {
            Isolated(AnalyticsService::Attribution, [&] { _trackerAttribution->SendEvent(eventName, std::nullopt); });
            Isolated(AnalyticsService::ProductAnalytics,
                     [&] { _trackerProductAnalytics->SendEvent(eventName, nlohmann::ordered_json::object()); });
            if (_trackerAppAnalytics->IsInit()) {
                Isolated(AnalyticsService::AppAnalytics, [&] { _trackerAppAnalytics->LogEvent(eventName); });
            }
        } else {
            ConvertedValues converted = ConvertTrackValues(*eventValues);
            if (_trackerAppAnalytics->IsInit()) {
                Isolated(AnalyticsService::AppAnalytics,
                         [&] { _trackerAppAnalytics->LogEvent(eventName, converted.AppAnalytics); });
            }
            Isolated(AnalyticsService::Attribution,
                     [&] { _trackerAttribution->SendEvent(eventName, std::move(converted.Attribution)); });
            Isolated(AnalyticsService::ProductAnalytics,
                     [&] { _trackerProductAnalytics->SendEvent(eventName, std::move(converted.ProductAnalytics)); });
        }
    }
    if (_recentEvents.size() == kRecentEventCapacity) _recentEvents.pop_front();
    _recentEvents.push_back({std::string(eventName), std::move(eventValues)});
}

void EventTrackSystem::DebugPushDeepLink(const std::string& json) {
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    auto text = [&](const char* name) -> const nlohmann::json* {
        if (!parsed.is_object()) return nullptr;
        auto found = parsed.find(name);
        return found != parsed.end() && found->is_string() ? &*found : nullptr;
    };
    const nlohmann::json* action = text("action");
    const nlohmann::json* detail = text("detail");
    if (!action || !detail || !_trackerAppAnalytics) {
        Bus().SendEvent(app::ComEventShowToast{std::string(kInvalidDeepLinkJson), 0});
        return;
    }
    async::Spawn(_trackerAppAnalytics->GoDeepLink(action->get<std::string>(), detail->get<std::string>(), true),
                 "DebugPushDeepLink");
}

void EventTrackSystem::FinishWrites() {
    if (_delivery) _delivery->FinishWrites();
}

}  // namespace hp::analytics
