// ReplayPacer: the rhythm of the result page's replay and what it reports. A replay lasts about six
// seconds whatever the picture's size: each region counts 6000 / (regions) milliseconds, and the replay
// paints regions until their time exceeds one frame's, then yields a frame, so its length does not depend
// on the frame rate. The pacer keeps the replayed time (counted at each yield) and how far the replay got.
// Plain value, one per replay; any thread.
//
//   ReplayPacer pacer(order.size(), frameMilliseconds);
//   for (auto index : order) { Fill(index); if (pacer.Painted()) co_await NextFrame(); }
//   Report(pacer.ReplayTime(), pacer.Progress());
#pragma once

#include <cstddef>
#include <cstdint>

namespace hp::screens {

class ReplayPacer {
public:
    static constexpr float kReplayMilliseconds = 6000;

    // `frameMilliseconds` is the frame time when the replay starts; 0 yields after every region.
    ReplayPacer(std::size_t entries, std::int32_t frameMilliseconds);

    // One more region painted; answers whether the replay yields a frame now.
    bool Painted();

    float RegionDelay() const { return _delay; }
    // Milliseconds yielded so far; regions painted after the last yield are not counted.
    float ReplayTime() const { return _replayTime; }
    std::int32_t Count() const { return _count; }
    // The share painted in whole percent, halves rounded to even; 0 for a replay without regions.
    std::int32_t Progress() const;

private:
    std::size_t _entries;
    float _frameMilliseconds;
    float _delay;
    float _sinceYield = 0;
    float _replayTime = 0;
    std::int32_t _count = 0;
};

}  // namespace hp::screens
