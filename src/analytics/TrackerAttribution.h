// TrackerAttribution: the attribution service, spoken as JSON postbacks — each event a JSON object with its
// id, the application's store identifier, the customer user id (the product-analytics distinct id), the
// additional data, the event's name, its values as texts and a UTC time. Nothing is recorded before
// InitByProductAnalytics has started the service. The developer key travels as the batch's bearer token,
// never inside a record. Owned by EventTrackSystem; main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/OutgoingRecord.h"
#include "analytics/TrackConversion.h"

namespace hp::analytics {

class TrackerAttribution {
public:
    TrackerAttribution(RecordSink& sink, std::string devKey, std::string appID);

    void InitByProductAnalytics(std::string customerUserID, AttributionTexts additionalData);
    // `eventValues` absent: an event without values.
    void SendEvent(std::string_view eventName, const std::optional<AttributionTexts>& eventValues);

    bool Started() const { return _started; }
    const std::string& DevKey() const { return _devKey; }

    // The body of one POST of postbacks, in queue order.
    static std::string BatchBody(const std::vector<std::string>& records);

private:
    RecordSink& _sink;
    const std::string _devKey;
    const std::string _appID;
    const bool _isDebug = false;
    std::string _customerUserID;
    AttributionTexts _additionalData;
    bool _started = false;
};

}  // namespace hp::analytics
