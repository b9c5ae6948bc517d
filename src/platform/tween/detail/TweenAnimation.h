// detail::TweenAnimation<T>: one value animated from a start to an end through a getter and a setter.
// The start is read when the tween begins (after its delay), so a tween that follows another in a
// sequence starts where the first one ended; From() gives the start instead and shows it at once.
// Owned like every Animation; main thread only.
#pragma once

#include <functional>
#include <utility>

#include "platform/Assert.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenValue.h"
#include "platform/tween/detail/Animation.h"

namespace hp::tween::detail {

template <Tweenable T>
class TweenAnimation final : public Animation {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    TweenAnimation(Getter getter, Setter setter, T end, float duration)
        : _getter(std::move(getter)), _setter(std::move(setter)), _end(end), _endGiven(end), _duration(duration) {
        HP_ASSERT(duration >= 0, "a tween's duration is zero or more seconds");
    }

    // The getter and setter reach an object whose life `target` tells; Animation holds `target` while
    // they run and kills the tween, without calling them, once it has expired.
    TweenAnimation(std::weak_ptr<const void> target, Getter getter, Setter setter, T end, float duration)
        : TweenAnimation(std::move(getter), std::move(setter), end, duration) {
        SetTarget(std::move(target));
    }

    void SetEase(Ease ease) {
        HP_ASSERT(!HasStarted(), "set the ease when creating the tween");
        _ease = ease;
    }

    void SetRelative(bool relative) {
        HP_ASSERT(!HasStarted(), "make a tween relative when creating it");
        _relative = relative;
    }

    void From(const T& start) {
        HP_ASSERT(!HasStarted(), "give a tween its start value when creating it");
        _start = start;
        _hasFrom = true;
        if (auto held = Hold()) {
            _setter(start);
        } else {
            Die();
        }
    }

private:
    double LoopDuration() const override { return _duration; }

    void Render(double time) override {
        if (time < Delay()) {
            // Only a sequence winding back to its start comes here once the tween has begun.
            if (_begun) _setter(_start);
            return;
        }
        if (!_begun) Begin();
        LoopPoint point = PointAt(time - Delay());
        auto t = static_cast<float>(point.backward ? 1 - point.progress : point.progress);
        _setter(Lerp(_start, _end, Evaluate(_ease, t)));
    }

    void Begin() {
        _begun = true;
        if (!_hasFrom) _start = _getter();
        _end = _relative ? Add(_start, _endGiven) : _endGiven;
    }

    Getter _getter;
    Setter _setter;
    T _start{};
    T _end;
    T _endGiven;
    float _duration;
    // A gentle deceleration for the many fades and moves whose ease is not named.
    Ease _ease = Ease::OutQuad;
    bool _relative = false;
    bool _hasFrom = false;
    bool _begun = false;
};

}  // namespace hp::tween::detail
