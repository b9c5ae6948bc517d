// OutgoingRecord and RecordSink: one event as a service's wire format holds it (a JSON object as text,
// with the unique id the collector de-duplicates on), and where the trackers hand such records: the
// durable queue in the game, a recorder in tests. Main thread only.
#pragma once

#include <string>

#include "analytics/AnalyticsService.h"

namespace hp::analytics {

struct OutgoingRecord {
    AnalyticsService Service = AnalyticsService::AppAnalytics;
    std::string EventId;
    std::string Json;

    bool operator==(const OutgoingRecord&) const = default;
};

class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void Add(OutgoingRecord record) = 0;
};

}  // namespace hp::analytics
