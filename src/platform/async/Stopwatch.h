// Stopwatch: measures elapsed monotonic time of a Clock between Start and Stop, like a hand stopwatch.
// Restarting after a stop goes on from the time already counted; Reset clears it. Main thread only.
#pragma once

#include <chrono>
#include <optional>

#include "platform/async/Clock.h"

namespace hp::async {

class Stopwatch {
public:
    explicit Stopwatch(const Clock& clock) : _clock(&clock) {}

    void Start() {
        if (!_startedAt) _startedAt = _clock->MonotonicNow();
    }
    void Stop() {
        if (_startedAt) {
            _counted += _clock->MonotonicNow() - *_startedAt;
            _startedAt.reset();
        }
    }
    void Reset() {
        _counted = {};
        _startedAt.reset();
    }
    bool IsRunning() const { return _startedAt.has_value(); }

    Monotonic Elapsed() const { return _counted + (_startedAt ? _clock->MonotonicNow() - *_startedAt : Monotonic{}); }
    double ElapsedMilliseconds() const { return std::chrono::duration<double, std::milli>(Elapsed()).count(); }

private:
    const Clock* _clock;
    std::optional<Monotonic> _startedAt;
    Monotonic _counted{};
};

}  // namespace hp::async
