// EventTrackSystem: the one place every analytics event passes through. It keeps the most recent events
// in memory, writes them to the development log, and connects EventTracker when the launch sequence
// starts it. Registered on the application bus; main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/ActivityListener.h"
#include "analytics/TrackValue.h"
#include "app/Component.h"

namespace hp::analytics {

struct TrackedEvent {
    std::string Name;
    std::optional<TrackValues> Values;

    bool operator==(const TrackedEvent&) const = default;
};

class EventTrackSystem : public app::BaseSystem {
public:
    static constexpr std::size_t kRecentEventCapacity = 512;

    EventTrackSystem() = default;
    EventTrackSystem(const EventTrackSystem&) = delete;
    EventTrackSystem& operator=(const EventTrackSystem&) = delete;
    ~EventTrackSystem() override;

    // Starts listening to the player's actions on the bus.
    void OnFrameworkInit() override;

    // Connects EventTracker to this system; events sent through it before this runs are lost.
    async::Task<void> AsyncInit() override;

    void SendTrackEvent(std::string_view eventName, std::optional<TrackValues> eventValues);

    // Oldest first; once full, each new event drops the oldest one.
    const std::deque<TrackedEvent>& RecentEvents() const { return _recentEvents; }

private:
    std::deque<TrackedEvent> _recentEvents;
    std::unique_ptr<ActivityListener> _activityListener;
};

}  // namespace hp::analytics
