// EventTrackSystem: the one place every analytics event passes through. AsyncInit opens the durable queue,
// starts the three services (product analytics, which starts attribution with its distinct id, then app
// analytics) and connects EventTracker; SendTrackEvent converts an event's values once for the three of them
// and hands it to each, so that a fault in one service reaches neither the caller nor the other two. It also
// keeps the most recent events in memory and echoes them to the development log, and lets the debug panel
// try a deep link. Registered on the application bus; main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/ActivityListener.h"
#include "analytics/EventDelivery.h"
#include "analytics/TrackValue.h"
#include "analytics/TrackerAppAnalytics.h"
#include "analytics/TrackerAttribution.h"
#include "analytics/TrackerProductAnalytics.h"
#include "app/Component.h"

namespace hp::app {
class KeyModel;
}

namespace hp::analytics {

struct TrackedEvent {
    std::string Name;
    std::optional<TrackValues> Values;

    bool operator==(const TrackedEvent&) const = default;
};

class EventTrackSystem : public app::BaseSystem {
public:
    static constexpr std::size_t kRecentEventCapacity = 512;
    static constexpr std::string_view kQueueFileName = "Analytics.db";

    EventTrackSystem() = default;
    // For tests: the services' records go to `sink` instead of the durable queue.
    explicit EventTrackSystem(RecordSink& sink) : _testSink(&sink) {}
    EventTrackSystem(const EventTrackSystem&) = delete;
    EventTrackSystem& operator=(const EventTrackSystem&) = delete;
    ~EventTrackSystem() override;

    // Starts listening to the player's actions on the bus.
    void OnFrameworkInit() override;

    // Starts the services and connects EventTracker; events sent through it before this runs are lost.
    async::Task<void> AsyncInit() override;

    void SendTrackEvent(std::string_view eventName, std::optional<TrackValues> eventValues);

    // `json` is {"action": ..., "detail": ...}: followed at once, whatever the time since the start; the
    // toast "The json is invalid" when it is not such an object.
    void DebugPushDeepLink(const std::string& json);

    // How a deep link's level is opened; set by the game before AsyncInit.
    TrackerAppAnalytics::LevelOpener DeepLinkLevelOpener;

    // Whether AsyncInit has started the services.
    bool ServicesStarted() const { return _trackerAppAnalytics != nullptr; }

    // Blocks until every event sent so far is in the durable queue, for the end of the run.
    void FinishWrites();

    // Oldest first; once full, each new event drops the oldest one.
    const std::deque<TrackedEvent>& RecentEvents() const { return _recentEvents; }

    TrackerAppAnalytics* AppAnalytics() { return _trackerAppAnalytics.get(); }
    TrackerProductAnalytics* ProductAnalytics() { return _trackerProductAnalytics.get(); }
    TrackerAttribution* Attribution() { return _trackerAttribution.get(); }
    EventDelivery* Delivery() { return _delivery.get(); }

private:
    void StartServices();
    std::unique_ptr<EventDelivery> MakeDelivery(app::KeyModel& keys);
    // Asks the attribution service once per installation how the user was acquired.
    async::Task<void> FetchConversionData(std::string url, std::string devKey);

    static constexpr std::string_view kConversionReadKey = "AttributionConversionRead";

    RecordSink* _testSink = nullptr;
    std::shared_ptr<net::HttpClient> _httpClient;
    std::deque<TrackedEvent> _recentEvents;
    std::unique_ptr<ActivityListener> _activityListener;
    std::unique_ptr<EventDelivery> _delivery;
    std::unique_ptr<TrackerAttribution> _trackerAttribution;
    std::unique_ptr<TrackerProductAnalytics> _trackerProductAnalytics;
    std::unique_ptr<TrackerAppAnalytics> _trackerAppAnalytics;
};

}  // namespace hp::analytics
