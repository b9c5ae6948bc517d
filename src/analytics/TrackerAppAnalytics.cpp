#include "analytics/TrackerAppAnalytics.h"

#include <chrono>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "analytics/RandomId.h"
#include "analytics/WireTime.h"
#include "app/DebugLogger.h"
#include "platform/async/Spawn.h"

namespace hp::analytics {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kSeverityInfo = 9;

// OTLP's JSON mapping writes 64-bit integers as decimal strings.
Json AnyValue(const AppParameterValue& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return {{"stringValue", v}};
            } else if constexpr (std::is_same_v<V, std::int64_t>) {
                return {{"intValue", std::to_string(v)}};
            } else if constexpr (std::is_same_v<V, double>) {
                return {{"doubleValue", v}};
            } else {
                return Json::object();  // a string parameter without value
            }
        },
        value);
}

Json Attribute(std::string_view key, Json value) { return {{"key", key}, {"value", std::move(value)}}; }

}  // namespace

TrackerAppAnalytics::TrackerAppAnalytics(RecordSink& sink, app::MainBus* bus, LevelOpener openLevel)
    : _sink(sink), _bus(bus), _openLevel(std::move(openLevel)) {}

void TrackerAppAnalytics::Init(bool debugMode, PushConnection push) {
    _init = !debugMode;
    if (!_init || !_bus) return;
    // Without a push server there is no push service to register with, and so no token either.
    if (push.ServerUrl.empty() || !push.Client) {
        app::DebugLogger::LogWarning("Init Failed: no push server is set", "Push");
        return;
    }
    async::Spawn(InitCloudMessages(std::move(push)), "InitCloudMessages");
}

void TrackerAppAnalytics::LogEvent(std::string_view name) { LogEvent(name, {}); }

void TrackerAppAnalytics::LogEvent(std::string_view name, const AppParameters& parameters) {
    if (!_init) return;
    OutgoingRecord record{AnalyticsService::AppAnalytics, RandomId(), {}};
    Json attributes = Json::array();
    attributes.push_back(Attribute("log.record.uid", {{"stringValue", record.EventId}}));
    for (const auto& [key, value] : parameters) attributes.push_back(Attribute(key, AnyValue(value)));
    const auto now = std::chrono::system_clock::now();
    Json logRecord = {
        {"timeUnixNano", UnixNanoText(now)},
        {"observedTimeUnixNano", UnixNanoText(now)},
        {"severityNumber", kSeverityInfo},
        {"severityText", "INFO"},
        {"eventName", name},
        {"body", {{"stringValue", name}}},
        {"attributes", std::move(attributes)},
    };
    record.Json = logRecord.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    _sink.Add(std::move(record));
}

std::string TrackerAppAnalytics::BatchBody(std::string_view serviceName, std::string_view serviceVersion,
                                           const std::vector<std::string>& records) {
    Json resource = {{"attributes",
                      {Attribute("service.name", {{"stringValue", serviceName}}),
                       Attribute("service.version", {{"stringValue", serviceVersion}})}}};
    std::string head = R"({"resourceLogs":[{"resource":)" +
                       resource.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                       R"(,"scopeLogs":[{"scope":{"name":"hueprint.analytics"},"logRecords":[)";
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0) head += ',';
        head += records[i];
    }
    return head + "]}]}]}";
}

}  // namespace hp::analytics
