#include "analytics/TrackerAttribution.h"

#include <chrono>
#include <utility>

#include <nlohmann/json.hpp>

#include "analytics/RandomId.h"
#include "analytics/WireTime.h"

namespace hp::analytics {

namespace {

nlohmann::ordered_json TextObject(const AttributionTexts& texts) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, text] : texts) object[key] = text;
    return object;
}

}  // namespace

TrackerAttribution::TrackerAttribution(RecordSink& sink, std::string devKey, std::string appID)
    : _sink(sink), _devKey(std::move(devKey)), _appID(std::move(appID)) {}

void TrackerAttribution::InitByProductAnalytics(std::string customerUserID, AttributionTexts additionalData) {
    _customerUserID = std::move(customerUserID);
    _additionalData = std::move(additionalData);
    _started = true;
}

void TrackerAttribution::SendEvent(std::string_view eventName, const std::optional<AttributionTexts>& eventValues) {
    if (!_started) return;
    OutgoingRecord record{AnalyticsService::Attribution, RandomId(), {}};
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
    record.Json = postback.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    _sink.Add(std::move(record));
}

std::string TrackerAttribution::BatchBody(const std::vector<std::string>& records) {
    std::string body = "{\"postbacks\":[";
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0) body += ',';
        body += records[i];
    }
    return body + "]}";
}

}  // namespace hp::analytics
