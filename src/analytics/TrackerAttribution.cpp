/*
 * Turns game events into JSON postbacks for the attribution service and carries the service's
 * acquisition data the other way. InitByProductAnalytics must come first, since SendEvent drops
 * events until it has supplied the customer id and additional data. After that each event is
 * serialized at once and handed to the sink, and BatchBody joins such serialized records into one
 * request body. Conversion data takes its own path: it is parsed, its status is stored in
 * AppModel, and after the framework is ready the chosen keys go to TrackerProductAnalytics.
 */
#include "analytics/TrackerAttribution.h"

#include <chrono>
#include <utility>

#include <nlohmann/json.hpp>

#include "analytics/RandomId.h"
#include "analytics/TrackerProductAnalytics.h"
#include "app/AppModel.h"
#include "app/DebugLogger.h"
#include "analytics/WireTime.h"

namespace hp::analytics {

namespace {

constexpr std::string_view kLogTag = "TrackerAttribution";

// The service's values are texts; anything else is kept as its JSON text.
std::string AsText(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::ordered_json TextObject(const AttributionTexts& texts) {
    // Created explicitly as an object so that an empty map is written as {} and not as null.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, text] : texts) object[key] = text;
    return object;
}

}  // namespace

TrackerAttribution::TrackerAttribution(RecordSink& sink, std::string devKey, std::string appID,
                                       TrackerProductAnalytics& trackerProductAnalytics)
    : _sink(sink), _devKey(std::move(devKey)), _appID(std::move(appID)), _trackerProductAnalytics(trackerProductAnalytics) {}

// `text` is held by value across the wait, but `frameworkReady` and this tracker are used through
// references and must outlive it. The media source is stored before the wait, so it does not
// depend on the framework becoming ready.
async::Task<void> TrackerAttribution::OnConversionData(std::string text, app::AppModel& appModel,
                                                       async::Completion<bool>& frameworkReady) {
    // With exceptions turned off, malformed text yields a discarded value instead of a throw.
    // Valid JSON that is not an object, such as 5 or [], is refused by the second half of the
    // test.
    nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        app::DebugLogger::LogError("the conversion data is not a JSON object", kLogTag);
        co_return;
    }
    if (auto status = data.find("af_status"); status != data.end()) appModel.SetMediaSource(AsText(*status));
    co_await frameworkReady;
    SendDataToProductAnalytics(data);
}

void TrackerAttribution::SendDataToProductAnalytics(const nlohmann::json& conversionData) {
    // Each pair is the outgoing name followed by the key looked up in the conversion data. With
    // {"af_status":"x","campaign":"spring"} the result is
    // {"conversion":"x","campaign_name":"spring"}. Absent keys are skipped, and if none is present
    // an empty object is still sent.
    static constexpr std::pair<const char*, const char*> kKeys[] = {{"conversion", "af_status"},
                                                                    {"media_source", "media_source"},
                                                                    {"campaign_name", "campaign"},
                                                                    {"ad_group_name", "af_adset"},
                                                                    {"ad_name", "af_ad"}};
    nlohmann::ordered_json adsObject = nlohmann::ordered_json::object();
    for (const auto& [name, key] : kKeys) {
        if (auto found = conversionData.find(key); found != conversionData.end()) adsObject[name] = AsText(*found);
    }
    _trackerProductAnalytics.ReceiveAttributionData(std::move(adsObject));
}

void TrackerAttribution::InitByProductAnalytics(std::string customerUserID, AttributionTexts additionalData) {
    _customerUserID = std::move(customerUserID);
    _additionalData = std::move(additionalData);
    // Opens the gate in SendEvent once the id and additional data are in place, so no postback is
    // built without them.
    _started = true;
}

void TrackerAttribution::SendEvent(std::string_view eventName, const std::optional<AttributionTexts>& eventValues) {
    if (!_started) return;
    OutgoingRecord record{AnalyticsService::Attribution, RandomId(), {}};
    // The record and its JSON carry the same event id. Absent values are written as null, whereas
    // a present but empty map becomes {}.
    nlohmann::ordered_json postback = {
        {"event_id", record.EventId},
        {"app_id", _appID},
        {"customer_user_id", _customerUserID},
        {"additional_data", TextObject(_additionalData)},
        {"event_name", eventName},
        {"event_values", eventValues ? TextObject(*eventValues) : nlohmann::ordered_json(nullptr)},
        {"event_time", IsoUtcText(std::chrono::system_clock::now())},
        {"is_debug", _isDebug},
    };
    // The replace handler swaps invalid UTF-8 for the replacement character; the default handler
    // would throw and the event would be lost.
    record.Json = postback.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    _sink.Add(std::move(record));
}

// The records are already JSON text, so they are joined as they are, without quoting or parsing.
// Records a and b give {"postbacks":[a,b]}, and no records give an empty array.
std::string TrackerAttribution::BatchBody(const std::vector<std::string>& records) {
    std::string body = "{\"postbacks\":[";
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0) body += ',';
        body += records[i];
    }
    return body + "]}";
}

}  // namespace hp::analytics
