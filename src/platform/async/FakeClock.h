// FakeClock: a Clock that moves only when told. Tests set the local date, then Advance() to step time;
// wall and monotonic time move together, so a frame stepped by Advance(33ms) has a delta of 0.033 s.
#pragma once

#include "platform/async/Clock.h"

namespace hp::async {

class FakeClock final : public Clock {
public:
    explicit FakeClock(LocalTime start = LocalTime{}) : _local(start) {}

    LocalTime LocalNow() const override { return _local; }
    Monotonic MonotonicNow() const override { return _monotonic; }

    void SetLocalNow(LocalTime now) { _local = now; }
    void Advance(std::chrono::nanoseconds step) {
        _monotonic += step;
        _local += std::chrono::duration_cast<std::chrono::milliseconds>(step);
    }

private:
    LocalTime _local;
    Monotonic _monotonic{0};
};

// The local time year-month-day hh:mm:ss, for tests and tools.
constexpr LocalTime MakeLocalTime(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                                  int second = 0) {
    using namespace std::chrono;
    return LocalTime{local_days{std::chrono::year{year} / month / day}} + hours{hour} + minutes{minute} +
           seconds{second};
}

}  // namespace hp::async
