/*
 * Builds product-analytics events and owns the distinct id that ties them to one installation.
 * Init must run first: it loads or creates that id, hands it to attribution and then sends the
 * automatic events. SendEvent and ReceiveAttributionData both end in Capture, which adds the
 * common fields, serializes the event and passes it to the sink. Capture does not check that Init
 * has run, so an earlier event would carry an empty distinct id.
 */
#include "analytics/TrackerProductAnalytics.h"

#include <chrono>
#include <utility>

#include "analytics/RandomId.h"
#include "analytics/TrackerAttribution.h"
#include "analytics/WireTime.h"
#include "platform/store/SettingsStore.h"

namespace hp::analytics {

namespace {

constexpr std::string_view kDistinctIdKey = "ProductAnalyticsDistinctId";
constexpr std::string_view kLibraryName = "hueprint";

}  // namespace

TrackerProductAnalytics::TrackerProductAnalytics(RecordSink& sink, store::SettingsStore& settings)
    : _sink(sink), _settings(settings) {}

void TrackerProductAnalytics::Init(std::string host, std::string appId, TrackerAttribution& trackerAttribution) {
    _host = std::move(host);
    _appId = std::move(appId);
    _distinctId = _settings.GetString(kDistinctIdKey);
    // An empty stored id marks a new installation. The fresh id is written back at once, so the
    // next start finds it and does not report an installation again.
    const bool installed = _distinctId.empty();
    if (installed) {
        _distinctId = RandomId();
        _settings.SetString(kDistinctIdKey, _distinctId);
    }
    // Attribution starts before anything is sent, so a fault in sending cannot keep it from starting.
    trackerAttribution.InitByProductAnalytics(_distinctId, {{"ta_distinct_id", _distinctId}});
    if (installed) Capture("Application Installed", nlohmann::ordered_json::object(), nullptr);
    Capture("Application Opened", nlohmann::ordered_json::object(), nullptr);
}

void TrackerProductAnalytics::SendEvent(std::string_view eventName, nlohmann::ordered_json values) {
    Capture(eventName, std::move(values), nullptr);
}

void TrackerProductAnalytics::ReceiveAttributionData(nlohmann::ordered_json data) {
    // The event has no properties of its own; the data travels as `userSet`, which Capture nests
    // in the properties as "$set":{"te_ads_object":{...}}.
    Capture("$set", nlohmann::ordered_json::object(), {{"te_ads_object", std::move(data)}});
}

void TrackerProductAnalytics::Capture(std::string_view eventName, nlohmann::ordered_json properties,
                                      nlohmann::ordered_json userSet) {
    // Written after the caller's properties, so a caller's own "$lib" is overwritten. A null
    // `userSet` means the event changes no user property, and "$set" is then left as the caller
    // had it.
    properties["$lib"] = kLibraryName;
    if (!userSet.is_null()) properties["$set"] = std::move(userSet);
    OutgoingRecord record{AnalyticsService::ProductAnalytics, RandomId(), {}};
    nlohmann::ordered_json event = {
        {"uuid", record.EventId},
        {"event", eventName},
        {"distinct_id", _distinctId},
        {"timestamp", IsoUtcText(std::chrono::system_clock::now())},
        {"properties", std::move(properties)},
    };
    // Invalid UTF-8 in a name or value is replaced here, as the default handling would throw.
    record.Json = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    _sink.Add(std::move(record));
}

std::string TrackerProductAnalytics::BatchBody(std::string_view apiKey, const std::vector<std::string>& records) {
    // The key is plain text and needs JSON quoting and escaping, while the records are JSON
    // already. Key k with records a and b gives {"api_key":"k","batch":[a,b]}.
    std::string body = "{\"api_key\":" + nlohmann::json(apiKey).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                       ",\"batch\":[";
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0) body += ',';
        body += records[i];
    }
    return body + "]}";
}

}  // namespace hp::analytics
