/*
 * Maps a stage's local fraction through its span onto the whole, then passes it to a reporter and
 * stop token that copies and sub-spans share through one pointer.
 */
#include "levelgen/Progress.h"

#include <algorithm>

namespace hp::levelgen {

namespace {
// Reports closer together than this would only cost the receiver; the end is always reported.
constexpr float kSmallestReport = 0.002f;
}  // namespace

struct Progress::Shared {
    std::stop_token stop;
    std::function<void(float)> report;
    float reported = -1.0f;
};

Progress::Progress(std::stop_token stop, std::function<void(float fraction)> report)
    : _shared(std::make_shared<Shared>(Shared{std::move(stop), std::move(report)})) {}

Progress Progress::Span(float from, float to) const {
    Progress part = *this;
    // Spans nest: the half 0.5..1 of a span 0.2..0.5 becomes 0.35..0.5 of the whole.
    part._from = _from + (_to - _from) * from;
    part._to = _from + (_to - _from) * to;
    return part;
}

void Progress::At(float fraction) const {
    if (!_shared) return;
    // Checked ahead of the empty-report return, so a stop works even where nobody listens to
    // progress.
    if (_shared->stop.stop_requested()) throw Stopped{};
    if (!_shared->report) return;
    const float whole = std::clamp(_from + (_to - _from) * std::clamp(fraction, 0.0f, 1.0f), 0.0f, 1.0f);
    // After 0.500 was reported, 0.501 is dropped.
    if (whole < _shared->reported + kSmallestReport && !(whole == 1.0f && _shared->reported < 1.0f)) return;
    _shared->reported = whole;
    _shared->report(whole);
}

void Progress::Done() const {
    if (!_shared || !_shared->report || _shared->reported >= 1.0f) return;
    _shared->reported = 1.0f;
    _shared->report(1.0f);
}

bool Progress::StopRequested() const { return _shared && _shared->stop.stop_requested(); }

}  // namespace hp::levelgen
