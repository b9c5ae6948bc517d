// TrackerProductAnalytics: the product-analytics service, spoken as PostHog's batch capture format — each
// event a JSON object with its id ("uuid"), name, the installation's distinct id, a UTC timestamp and typed
// properties; user properties as a "$set" event. The distinct id is made once per installation and kept
// in the settings store; it identifies the device to the attribution service too. Records go to a
// RecordSink (the durable queue). Owned by EventTrackSystem; main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/OutgoingRecord.h"

namespace hp::store {
class SettingsStore;
}

namespace hp::analytics {

class TrackerAttribution;

class TrackerProductAnalytics {
public:
    TrackerProductAnalytics(RecordSink& sink, store::SettingsStore& settings);

    // Starts the service with its project key and address, sends its automatic events (install on the
    // installation's first start, then open) and starts attribution with this device's distinct id.
    void Init(std::string host, std::string appId, TrackerAttribution& trackerAttribution);

    void SendEvent(std::string_view eventName, nlohmann::ordered_json values);
    // Sets the user property "te_ads_object" to the attribution data.
    void ReceiveAttributionData(nlohmann::ordered_json data);

    const std::string& DistinctId() const { return _distinctId; }
    const std::string& Host() const { return _host; }
    const std::string& AppId() const { return _appId; }

    // The body of one POST to "<host>/batch/": the project key and the records in queue order.
    static std::string BatchBody(std::string_view apiKey, const std::vector<std::string>& records);

private:
    void Capture(std::string_view eventName, nlohmann::ordered_json properties, nlohmann::ordered_json userSet);

    RecordSink& _sink;
    store::SettingsStore& _settings;
    std::string _host;
    std::string _appId;
    std::string _distinctId;
};

}  // namespace hp::analytics
