// WireTime: the moment an event happened as the services' wire formats write it: ISO 8601 in UTC with
// milliseconds, and nanoseconds since the epoch as decimal text (OTLP's form). Any thread.
#pragma once

#include <chrono>
#include <string>

namespace hp::analytics {

using WallTime = std::chrono::system_clock::time_point;

std::string IsoUtcText(WallTime time);
std::string UnixNanoText(WallTime time);

}  // namespace hp::analytics
