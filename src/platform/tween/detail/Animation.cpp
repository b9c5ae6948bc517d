#include "platform/tween/detail/Animation.h"

#include <cmath>
#include <exception>
#include <limits>

#include "platform/Assert.h"
#include "platform/log/Log.h"

namespace hp::tween::detail {
void RunCallback(const std::function<void()>& callback, const char* what) {
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& error) {
        log::Error("tween {} failed: {}", what, error.what());
    } catch (...) {
        log::Error("tween {} failed with an unknown error", what);
    }
}

void Animation::AssertConfigurable() const {
    HP_ASSERT(!_started,
              "a tween or sequence is configured when it is created, before the tween manager first ticks it; "
              "chain the settings onto the call that creates it");
}

void Animation::AssertTimingOpen() const {
    AssertConfigurable();
    HP_ASSERT(!_nested, "a sequence places a tween by its delay and loops; set them before adding it to the sequence");
}

void Animation::SetDelay(double seconds) {
    AssertTimingOpen();
    HP_ASSERT(seconds >= 0, "a delay is zero or more seconds");
    _delay = seconds;
}

void Animation::SetLoops(int count, LoopType type) {
    AssertTimingOpen();
    HP_ASSERT(count >= 1 || count == kEndless, "a loop count is 1 or more, or kEndless");
    _loops = count;
    _loopType = type;
}

void Animation::SetLink(std::weak_ptr<const void> owner) {
    AssertConfigurable();
    _link = std::move(owner);
    _hasLink = true;
}

void Animation::SetTarget(std::weak_ptr<const void> target) {
    _target = std::move(target);
    _hasTarget = true;
}

void Animation::SetOnUpdate(std::function<void()> callback) {
    AssertConfigurable();
    _onUpdate = std::move(callback);
}

void Animation::SetOnComplete(std::function<void()> callback) {
    AssertConfigurable();
    _onComplete = std::move(callback);
}

void Animation::SetOnKill(std::function<void()> callback) {
    AssertConfigurable();
    _onKill = std::move(callback);
}

double Animation::Length() const {
    if (_loops == kEndless) return std::numeric_limits<double>::infinity();
    return _delay + LoopDuration() * _loops;
}

LoopPoint Animation::PointAt(double afterDelay) const {
    LoopPoint point;
    double duration = LoopDuration();
    // Truncation is the floor here (the time is never negative), and far cheaper than std::floor.
    double loops = duration > 0 ? afterDelay / duration : 0;
    auto loop = static_cast<long long>(loops);
    if (duration <= 0 || (_loops != kEndless && loop >= _loops)) {
        // The end of the last loop, which the formula below would call the start of the next one.
        point.loop = _loops - 1;
        point.progress = 1;
    } else {
        point.loop = loop;
        point.progress = loops - static_cast<double>(loop);
    }
    point.backward = _loopType == LoopType::Yoyo && (point.loop & 1) == 1;
    return point;
}

std::optional<Animation::Held> Animation::Hold() const {
    Held held;
    if (_hasTarget && !(held.target = _target.lock())) return std::nullopt;
    if (_hasLink && !(held.link = _link.lock())) return std::nullopt;
    return held;
}

void Animation::Advance(double seconds) {
    if (!IsActive()) return;
    double length = Length();
    double time = std::min(_time + seconds, length);
    Goto(time);
    if (IsActive() && time >= length) Finish();
}

void Animation::Goto(double time) {
    if (!IsActive()) return;
    auto held = Hold();
    if (!held) {
        Die();
        return;
    }
    if (!_started) {
        HP_ASSERT(_loops != kEndless || LoopDuration() > 0,
                  "an endless loop needs a duration above zero; give the tween or sequence a length");
        _started = true;
    }
    _time = time;
    Render(time);
    if (_onUpdate && IsActive() && time >= _delay) RunCallback(_onUpdate, "OnUpdate");
}

void Animation::NotifyComplete() {
    if (!IsActive()) return;
    // A copy, because the callback may replace or release what it belongs to.
    auto callback = _onComplete;
    RunCallback(callback, "OnComplete");
}

void Animation::Kill(bool complete) {
    if (!IsActive()) return;
    if (!complete) {
        Die();
        return;
    }
    if (_completing) return;
    _completing = true;
    if (_loops == kEndless) _loops = static_cast<int>(_time >= _delay ? PointAt(_time - _delay).loop + 1 : 1);
    Goto(Length());
    if (IsActive()) Finish();
}

void Animation::Finish() {
    _state = State::Finishing;
    RunCallback(_onComplete, "OnComplete");
    Die();
}

void Animation::Die() {
    if (_state == State::Dead) return;
    _state = State::Dead;
    OnDeath();
    RunCallback(_onKill, "OnKill");
}

}  // namespace hp::tween::detail
