// AnalyticsService: the three outside services every event fans out to, as the durable queue and its
// delivery name them. Plain values; any thread.
#pragma once

#include <array>
#include <string_view>

namespace hp::analytics {

enum class AnalyticsService : int { AppAnalytics = 0, Attribution = 1, ProductAnalytics = 2 };

inline constexpr std::array<AnalyticsService, 3> kAnalyticsServices{
    AnalyticsService::AppAnalytics, AnalyticsService::Attribution, AnalyticsService::ProductAnalytics};

constexpr std::string_view ServiceName(AnalyticsService service) {
    switch (service) {
        case AnalyticsService::AppAnalytics: return "app analytics";
        case AnalyticsService::Attribution: return "attribution";
        case AnalyticsService::ProductAnalytics: return "product analytics";
    }
    return "unknown";
}

}  // namespace hp::analytics
