// Clock: the one source of time for the game. Wall time is local civil time (the game's stored dates are
// local date-times); monotonic time drives delays; the frame delta is the length of the current frame,
// measured by BeginFrame, which the main loop calls once at the start of every frame.
// SystemClock reads the machine; FakeClock (FakeClock.h) lets tests set dates and step frames.
// Main thread only, except MonotonicNow and LocalNow, which any thread may read.
#pragma once

#include <chrono>
#include <optional>
#include <utility>

namespace hp::async {

using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;
using Monotonic = std::chrono::nanoseconds;

class Clock {
public:
    virtual ~Clock() = default;

    virtual LocalTime LocalNow() const = 0;
    virtual Monotonic MonotonicNow() const = 0;

    // Seconds between the starts of the previous and the current frame; 0 before the second frame.
    float FrameDelta() const noexcept { return _frameDelta; }

    // Seconds of the frame loop's idle wait before this frame that FrameDelta leaves out; 0 after a frame that
    // followed the last at once. Whatever counts real time across frames (the schedule's seconds) adds it.
    float IdleDelta() const noexcept { return _idleDelta; }

    void BeginFrame() {
        auto now = MonotonicNow();
        _frameDelta = _lastFrameStart ? std::chrono::duration<float>(now - *_lastFrameStart).count() : 0.0f;
        _lastFrameStart = now;
        _idleDelta = std::exchange(_pendingIdle, 0.0f);
    }

    // The frame loop woke from a wait with nothing to show: the next frame lasts `nominal` and the rest of the
    // wait goes to its IdleDelta, so that an animation started on waking starts with its first step instead of
    // jumping by the whole wait.
    void EndIdleWait(Monotonic nominal) {
        if (!_lastFrameStart) return;
        const Monotonic gap = MonotonicNow() - *_lastFrameStart;
        if (gap <= nominal) return;
        _pendingIdle += std::chrono::duration<float>(gap - nominal).count();
        *_lastFrameStart += gap - nominal;
    }

private:
    std::optional<Monotonic> _lastFrameStart;
    float _frameDelta = 0.0f;
    float _idleDelta = 0.0f;
    float _pendingIdle = 0.0f;
};

class SystemClock final : public Clock {
public:
    LocalTime LocalNow() const override;
    Monotonic MonotonicNow() const override;
};

// Local civil time of a moment given as UTC, in the machine's time zone.
LocalTime LocalFromUtc(std::chrono::sys_time<std::chrono::milliseconds> utc);

}  // namespace hp::async
