#include "analytics/EventTrackSystem.h"

#include <utility>

#include "analytics/EventTracker.h"
#include "app/AppModel.h"
#include "app/DebugLogger.h"
#include "app/MainBus.h"

namespace hp::analytics {

namespace {

constexpr std::string_view kLogTag = "Tracker";

std::string LogText(std::string_view eventName, const TrackValues& values) {
    std::string text(eventName);
    text += '\n';
    for (const auto& [key, value] : values) {
        text += " - ";
        text += key;
        text += " : ";
        text += TrackValueText(value);
        text += '\n';
    }
    return text;
}

}  // namespace

EventTrackSystem::~EventTrackSystem() {
    // The tracker must never hand events to a system that is gone.
    EventTracker::Detach(this);
}

void EventTrackSystem::OnFrameworkInit() {
    _activityListener = std::make_unique<ActivityListener>(Bus(), Bus().GetModel<app::AppModel>());
}

async::Task<void> EventTrackSystem::AsyncInit() {
    EventTracker::Init(this);
    co_return;
}

void EventTrackSystem::SendTrackEvent(std::string_view eventName, std::optional<TrackValues> eventValues) {
    if (app::AppModel::DebugMode()) {
        app::DebugLogger::Log(eventValues ? LogText(eventName, *eventValues) : std::string(eventName), kLogTag);
    }
    if (_recentEvents.size() == kRecentEventCapacity) _recentEvents.pop_front();
    _recentEvents.push_back({std::string(eventName), std::move(eventValues)});
}

}  // namespace hp::analytics
