// TrackerAppAnalytics: the app-analytics service, spoken as OpenTelemetry logs over OTLP/HTTP JSON — each
// event a log record named after it, with typed attributes (string, int, double) and its id as
// "log.record.uid". The service is not started in a development build, and events are dropped while it is
// not started. Records go to a RecordSink (the durable queue). Owned by EventTrackSystem; main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analytics/OutgoingRecord.h"
#include "analytics/TrackConversion.h"

namespace hp::analytics {

class TrackerAppAnalytics {
public:
    explicit TrackerAppAnalytics(RecordSink& sink);

    // Starts the service unless this is a development build.
    void Init(bool debugMode);

    // Both raise when the record cannot be made; EventTrackSystem keeps that from its caller.
    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, const AppParameters& parameters);

    bool IsInit() const { return _init; }

    // The body of one POST to "<address>/v1/logs": one resource (the game and its version) holding the
    // records in queue order.
    static std::string BatchBody(std::string_view serviceName, std::string_view serviceVersion,
                                 const std::vector<std::string>& records);

private:
    RecordSink& _sink;
    bool _init = false;
};

}  // namespace hp::analytics
