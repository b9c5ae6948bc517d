#include "screens/result/ReplayPacer.h"

#include <cmath>

namespace hp::screens {

ReplayPacer::ReplayPacer(std::size_t entries, std::int32_t frameMilliseconds)
    : _entries(entries),
      _frameMilliseconds(static_cast<float>(frameMilliseconds)),
      _delay(entries > 0 ? kReplayMilliseconds / static_cast<float>(entries) : 0) {}

bool ReplayPacer::Painted() {
    ++_count;
    _sinceYield += _delay;
    if (_sinceYield <= _frameMilliseconds) return false;
    _replayTime += _sinceYield;
    _sinceYield = 0;
    return true;
}

std::int32_t ReplayPacer::Progress() const {
    if (_entries == 0) return 0;
    // nearbyint rounds in the default mode, to nearest with halves to even.
    return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(_count) / static_cast<double>(_entries) * 100));
}

}  // namespace hp::screens
