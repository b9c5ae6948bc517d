#include "analytics/TrackConversion.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <type_traits>

#include "app/DebugLogger.h"

namespace hp::analytics {

namespace {

constexpr std::string_view kFormatErrorTag = "TrackerFormat";

template <typename Number>
bool IsFinite(Number number) {
    if constexpr (std::is_floating_point_v<Number>) {
        return std::isfinite(number);
    } else {
        return true;
    }
}

void AddFormatError(ConvertedValues& out, const std::string& key, const TrackValue& value) {
    app::DebugLogger::LogError("\"" + key + "\" has a value no service can take: " + TrackValueText(value),
                               kFormatErrorTag);
    out.AppAnalytics.emplace_back(key, std::string("FormatError"));
}

}  // namespace

ConvertedValues ConvertTrackValues(const TrackValues& values) {
    ConvertedValues out;
    for (const auto& [key, value] : values) {
        std::visit(
            [&, &key = key, &value = value](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string>) {
                    out.AppAnalytics.emplace_back(key, v);
                    out.Attribution.emplace_back(key, v);
                    out.ProductAnalytics[key] = v;
                } else if constexpr (std::is_same_v<V, bool>) {
                    const std::string text = TrackValueText(value);
                    out.AppAnalytics.emplace_back(key, text);
                    out.Attribution.emplace_back(key, text);
                    out.ProductAnalytics[key] = v;
                } else if constexpr (std::is_same_v<V, std::monostate>) {
                    out.AppAnalytics.emplace_back(key, NoValue{});
                    out.Attribution.emplace_back(key, std::string());
                    out.ProductAnalytics[key] = "";
                } else if constexpr (std::is_integral_v<V>) {
                    out.AppAnalytics.emplace_back(key, static_cast<std::int64_t>(v));
                    out.Attribution.emplace_back(key, TrackValueText(value));
                    out.ProductAnalytics[key] = v;
                } else if (!IsFinite(v)) {
                    AddFormatError(out, key, value);
                } else {
                    // A float goes out as its own shortest decimal form, not as the longer double it widens to.
                    const std::string text = TrackValueText(value);
                    double number = v;
                    if constexpr (std::is_same_v<V, float>) std::from_chars(text.data(), text.data() + text.size(), number);
                    out.AppAnalytics.emplace_back(key, number);
                    out.Attribution.emplace_back(key, text);
                    out.ProductAnalytics[key] = number;
                }
            },
            value);
    }
    return out;
}

}  // namespace hp::analytics
