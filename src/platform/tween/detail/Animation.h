// detail::Animation: the part of every tween and sequence that is about time. It turns a local time
// (0 at creation, delay first, then the loops) into a loop and a progress, runs the callbacks, and dies
// quietly when its target or its link is gone. Owned by the TweenManager (top level) or by a sequence
// (nested); handles see it through weak pointers. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/tween/LoopType.h"

namespace hp::tween::detail {

// Where a time after the delay falls: which loop, how far through it (0..1), and whether that loop plays
// backwards (the odd loops of a yoyo).
struct LoopPoint {
    long long loop = 0;
    double progress = 0;
    bool backward = false;
};

// Runs a caller's callback; one that throws is logged and does not stop the animation from ending
// properly, so that OnKill still runs.
void RunCallback(const std::function<void()>& callback, const char* what);

class Animation {
public:
    virtual ~Animation() = default;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Configuration; only before the animation first moves.
    void SetDelay(double seconds);
    void SetLoops(int count, LoopType type);
    void SetLink(std::weak_ptr<const void> owner);
    void SetOnUpdate(std::function<void()> callback);
    void SetOnComplete(std::function<void()> callback);
    void SetOnKill(std::function<void()> callback);

    // Running: not yet completed or killed. A dead animation ignores everything.
    bool IsActive() const noexcept { return _state == State::Running; }
    bool HasStarted() const noexcept { return _started; }
    bool IsNested() const noexcept { return _nested; }
    void MarkNested() noexcept { _nested = true; }

    // Delay plus every loop; infinite for endless loops.
    double Length() const;

    // Top level: moves on by `seconds`, and completes on reaching the end.
    void Advance(double seconds);
    // Shows the state at local time `time` (0..Length()); dies instead when its target or link is gone.
    void Goto(double time);
    // A nested animation that reached its end: runs OnComplete; its sequence decides when it dies.
    void NotifyComplete();
    // With `complete`, jumps to the end first (an endless animation finishes its current loop) and runs
    // OnComplete; then dies, running OnKill.
    void Kill(bool complete);

protected:
    Animation() = default;

    // The length of one loop.
    virtual double LoopDuration() const = 0;
    // Applies the state at local time `time`; may find itself killed by what it calls.
    virtual void Render(double time) = 0;
    // Called once, as the animation dies, before OnKill.
    virtual void OnDeath() {}

    double Delay() const noexcept { return _delay; }
    LoopType Loops() const noexcept { return _loopType; }
    LoopPoint PointAt(double afterDelay) const;

    // Binds the animation to the object its getter and setter use; it dies when that object does.
    void SetTarget(std::weak_ptr<const void> target);

    // Strong references to the target and the link for the length of a call into them; empty when
    // either is gone.
    struct Held {
        std::shared_ptr<const void> target, link;
    };
    std::optional<Held> Hold() const;

    void Die();

private:
    enum class State { Running, Finishing, Dead };

    void Finish();
    void AssertConfigurable() const;
    void AssertTimingOpen() const;

    State _state = State::Running;
    bool _started = false;
    bool _nested = false;
    bool _completing = false;
    double _time = 0;
    double _delay = 0;
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    std::weak_ptr<const void> _target, _link;
    bool _hasTarget = false, _hasLink = false;
    std::function<void()> _onUpdate, _onComplete, _onKill;
};

}  // namespace hp::tween::detail
