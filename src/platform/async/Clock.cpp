#include "platform/async/Clock.h"

#include <ctime>

namespace hp::async {

LocalTime LocalFromUtc(std::chrono::sys_time<std::chrono::milliseconds> utc) {
    using namespace std::chrono;
    auto secs = floor<seconds>(utc);
    std::time_t t = secs.time_since_epoch().count();
    std::tm tm{};
    localtime_r(&t, &tm);
    auto day = local_days{year{tm.tm_year + 1900} / (tm.tm_mon + 1) / tm.tm_mday};
    return LocalTime{day} + hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec} + (utc - secs);
}

LocalTime SystemClock::LocalNow() const {
    return LocalFromUtc(std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()));
}

Monotonic SystemClock::MonotonicNow() const { return std::chrono::steady_clock::now().time_since_epoch(); }

}  // namespace hp::async
