// Prints analytics events with the type of every value, so a failed comparison shows whether a value was
// sent as text or as a number. Test code only.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

#include "analytics/EventTrackSystem.h"
#include "analytics/TrackValue.h"

namespace hp::analytics {

inline std::string_view TypeName(const TrackValue& value) {
    constexpr std::string_view kNames[] = {"string", "int64", "double", "float", "int32", "bool", "null"};
    return kNames[value.index()];
}

inline void PrintTo(const TrackedEvent& event, std::ostream* out) {
    *out << '"' << event.Name << '"';
    if (!event.Values) return;
    *out << " {";
    for (const auto& [key, value] : *event.Values) {
        *out << ' ' << key << "=\"" << TrackValueText(value) << "\"(" << TypeName(value) << ')';
    }
    *out << " }";
}

inline std::vector<TrackedEvent> Recorded(const EventTrackSystem& system) {
    return {system.RecentEvents().begin(), system.RecentEvents().end()};
}

}  // namespace hp::analytics
