// TrackValue: one parameter value of an analytics event, and TrackValues, an event's parameters as an
// ordered list of key and value, kept in the order the event adds them because the services show them
// that way. Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace hp::analytics {

using TrackValue = std::variant<std::string, std::int64_t, double, float, std::int32_t, bool, std::monostate>;
using TrackValues = std::vector<std::pair<std::string, TrackValue>>;

// The value as the text-only services and the development log see it: strings as they are, integers in
// decimal, floating point in the shortest form that reads back to the same value whatever the locale,
// bools as "True" or "False", null as empty text.
std::string TrackValueText(const TrackValue& value);

}  // namespace hp::analytics
