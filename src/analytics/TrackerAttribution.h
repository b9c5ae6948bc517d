// TrackerAttribution: the attribution service, spoken as JSON postbacks — each event a JSON object with its
// id, the application's store identifier, the customer user id (the product-analytics distinct id), the
// additional data, the event's name, its values as texts and a UTC time. Nothing is recorded before
// InitByProductAnalytics has started the service. The developer key travels as the batch's bearer token,
// never inside a record. The service's conversion data (how the user was acquired) arrives through
// OnConversionData: its "af_status" becomes AppModel's MediaSource (kept from the first time on), and once
// the framework is ready the acquisition keys go to product analytics as the user property
// "te_ads_object". Owned by EventTrackSystem; main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/OutgoingRecord.h"
#include "analytics/TrackConversion.h"
#include "platform/async/Completion.h"
#include "platform/async/Task.h"

namespace hp::app {
class AppModel;
}

namespace hp::analytics {

class TrackerProductAnalytics;

class TrackerAttribution {
public:
    TrackerAttribution(RecordSink& sink, std::string devKey, std::string appID,
                       TrackerProductAnalytics& trackerProductAnalytics);

    void InitByProductAnalytics(std::string customerUserID, AttributionTexts additionalData);
    // `eventValues` absent: an event without values.
    void SendEvent(std::string_view eventName, const std::optional<AttributionTexts>& eventValues);

    // `text` is the conversion data as a JSON object; anything else is logged and ignored. `appModel`
    // stores the media source; `frameworkReady` gates the hand-over to product analytics.
    async::Task<void> OnConversionData(std::string text, app::AppModel& appModel, async::Completion<bool>& frameworkReady);
    // Only the acquisition keys present in the conversion data, under product analytics' names.
    void SendDataToProductAnalytics(const nlohmann::json& conversionData);

    bool Started() const { return _started; }
    const std::string& DevKey() const { return _devKey; }

    // The body of one POST of postbacks, in queue order.
    static std::string BatchBody(const std::vector<std::string>& records);

private:
    RecordSink& _sink;
    const std::string _devKey;
    const std::string _appID;
    const bool _isDebug = false;
    TrackerProductAnalytics& _trackerProductAnalytics;
    std::string _customerUserID;
    AttributionTexts _additionalData;
    bool _started = false;
};

}  // namespace hp::analytics
