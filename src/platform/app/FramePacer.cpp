#include "platform/app/FramePacer.h"

namespace hp::application {

void FramePacer::SetTargetFrameRate(int framesPerSecond) {
    if (framesPerSecond != _targetFrameRate) _frameDue.reset();
    _targetFrameRate = framesPerSecond;
}

void FramePacer::SetVSync(bool on) {
    if (on != _vsync) _frameDue.reset();
    _vsync = on;
}

std::optional<std::chrono::nanoseconds> FramePacer::Period() const {
    if (_vsync || _targetFrameRate <= 0) return std::nullopt;
    return std::chrono::nanoseconds(std::chrono::seconds(1)) / _targetFrameRate;
}

std::chrono::nanoseconds FramePacer::UnswappedPeriod() const {
    return std::chrono::nanoseconds(std::chrono::seconds(1)) / (_targetFrameRate > 0 ? _targetFrameRate : 60);
}

std::chrono::nanoseconds FramePacer::WaitBeforeNextFrame(std::chrono::nanoseconds now, bool swapped) {
    auto period = swapped ? Period() : std::optional(UnswappedPeriod());
    if (!period) {
        _frameDue.reset();
        return std::chrono::nanoseconds::zero();
    }
    // The first paced frame counts as having started now.
    auto next = _frameDue.value_or(now) + *period;
    if (next <= now) {
        _frameDue = now;
        return std::chrono::nanoseconds::zero();
    }
    _frameDue = next;
    return next - now;
}

}  // namespace hp::application
