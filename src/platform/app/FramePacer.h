// FramePacer: holds the target frame rate when vertical synchronisation does not. Frames are due on a
// fixed schedule (one period apart), so short sleeps and small overshoots do not add up to drift; a frame
// that overruns its slot lets the next one start at once and the schedule starts over from there, rather
// than rushing to catch up. Owned by the Application's frame loop. Main thread only.
#pragma once

#include <chrono>
#include <optional>

namespace hp::application {

class FramePacer {
public:
    // 0 or less: no limit.
    void SetTargetFrameRate(int framesPerSecond);
    void SetVSync(bool on);

    // Called once per frame when its work is done, at `now` (monotonic); answers how long to wait before
    // the next frame starts. Zero when vsync paces the frames or no target is set. A frame that did not swap
    // (`swapped` false) was held by no vsync, so it is paced by the target, or at 60 Hz without one.
    std::chrono::nanoseconds WaitBeforeNextFrame(std::chrono::nanoseconds now, bool swapped = true);

    // The time between frames when the pacer paces them; none with vsync or without a target.
    std::optional<std::chrono::nanoseconds> Period() const;
    // The time between frames that draw nothing: the target's period, or 60 Hz without a target.
    std::chrono::nanoseconds UnswappedPeriod() const;

private:
    int _targetFrameRate = 60;
    bool _vsync = false;
    std::optional<std::chrono::nanoseconds> _frameDue;  // when the current frame was due to start
};

}  // namespace hp::application
