// Handle: the caller's weak reference to a tween or sequence that a TweenManager runs. Once the animation
// has completed, been killed or lost its target, the handle is inert: every call does nothing and
// IsActive answers false. AnimationHandle adds the settings every animation shares, chained onto the
// call that creates it:
//
//   tweens.To(group, &CanvasGroup::Alpha, &CanvasGroup::SetAlpha, 0, 0.3f)
//       .SetDelay(3).OnComplete([this] { Next(); });
//
// Copyable and cheap; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/tween/LoopType.h"
#include "platform/tween/detail/Animation.h"

namespace hp::tween {

class Sequence;

class Handle {
public:
    Handle() = default;

    bool IsActive() const {
        auto animation = _animation.lock();
        return animation && animation->IsActive();
    }

    // Stops the animation where it is, or with `complete` first jumps to its end (an endless one
    // finishes its current loop) and runs OnComplete; either way OnKill runs.
    void Kill(bool complete = false) {
        if (auto animation = _animation.lock()) animation->Kill(complete);
    }

protected:
    explicit Handle(std::weak_ptr<detail::Animation> animation) : _animation(std::move(animation)) {}

    // The animation while it is still running, or null.
    std::shared_ptr<detail::Animation> Live() const {
        auto animation = _animation.lock();
        return animation && animation->IsActive() ? animation : nullptr;
    }

private:
    friend class Sequence;
    std::weak_ptr<detail::Animation> _animation;
};

template <typename Self>
class AnimationHandle : public Handle {
public:
    // Seconds before the first loop starts; a tween reads its start value when the delay is over.
    Self& SetDelay(float seconds) {
        if (auto animation = Live()) animation->SetDelay(seconds);
        return Me();
    }

    // `count` plays in all (1 by default), or kEndless.
    Self& SetLoops(int count, LoopType type = LoopType::Restart) {
        if (auto animation = Live()) animation->SetLoops(count, type);
        return Me();
    }

    // The animation dies quietly, without OnComplete, once `owner` is gone (a page, a node).
    Self& SetLink(std::weak_ptr<const void> owner) {
        if (auto animation = Live()) animation->SetLink(std::move(owner));
        return Me();
    }

    // After every step that changed a value.
    Self& OnUpdate(std::function<void()> callback) {
        if (auto animation = Live()) animation->SetOnUpdate(std::move(callback));
        return Me();
    }

    // When the last loop ends, or at Kill(true); for a tween in a sequence, each time the sequence
    // passes its end.
    Self& OnComplete(std::function<void()> callback) {
        if (auto animation = Live()) animation->SetOnComplete(std::move(callback));
        return Me();
    }

    // Once, whenever the animation ends: after OnComplete, when killed, or when its target or link is gone.
    Self& OnKill(std::function<void()> callback) {
        if (auto animation = Live()) animation->SetOnKill(std::move(callback));
        return Me();
    }

protected:
    AnimationHandle() = default;
    using Handle::Handle;

private:
    Self& Me() { return static_cast<Self&>(*this); }
};

}  // namespace hp::tween
