/*
 * Writes wall-clock times as text for the analytics services, counting from the Unix epoch.
 */
#include "analytics/WireTime.h"

#include <ctime>

#include <fmt/format.h>

namespace hp::analytics {

std::string IsoUtcText(WallTime time) {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    // 1500 ms splits into second 1 and remainder 500, giving 1970-01-01T00:00:01.500Z. gmtime_r
    // fills the local buffer, so threads share nothing.
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec, millis % 1000);
}

std::string UnixNanoText(WallTime time) {
    return std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count());
}

}  // namespace hp::analytics
