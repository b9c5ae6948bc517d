// TrackConversion: an event's values turned, in one walk in their own order, into what each of the three
// analytics services takes: typed parameters for app analytics, texts for attribution and typed properties
// for product analytics. Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/TrackValue.h"

namespace hp::analytics {

// A string parameter that carries no value (a null event value).
struct NoValue {
    bool operator==(const NoValue&) const = default;
};

using AppParameterValue = std::variant<std::string, std::int64_t, double, NoValue>;
using AppParameters = std::vector<std::pair<std::string, AppParameterValue>>;
using AttributionTexts = std::vector<std::pair<std::string, std::string>>;

struct ConvertedValues {
    AppParameters AppAnalytics;
    AttributionTexts Attribution;
    nlohmann::ordered_json ProductAnalytics = nlohmann::ordered_json::object();
};

// A value no service can carry (a number that is not finite) becomes the app-analytics text "FormatError",
// is left out of the other two and is logged as an error with the tag "TrackerFormat".
ConvertedValues ConvertTrackValues(const TrackValues& values);

}  // namespace hp::analytics
