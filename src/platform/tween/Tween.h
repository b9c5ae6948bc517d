// Tween<T>: the handle of one animated value (TweenManager::To creates it). Besides the shared settings
// of AnimationHandle it takes an ease (OutQuad unless given), an end value relative to the start, and
// a start value to use instead of the getter's. Main thread only.
#pragma once

#include <memory>

#include "platform/tween/Ease.h"
#include "platform/tween/Handle.h"
#include "platform/tween/TweenValue.h"
#include "platform/tween/detail/TweenAnimation.h"

namespace hp::tween {

class TweenManager;

template <Tweenable T>
class Tween final : public AnimationHandle<Tween<T>> {
public:
    Tween() = default;

    Tween& SetEase(Ease ease) {
        if (auto animation = Typed()) animation->SetEase(ease);
        return *this;
    }

    // The end value is added to the start value read when the tween begins.
    Tween& SetRelative(bool relative = true) {
        if (auto animation = Typed()) animation->SetRelative(relative);
        return *this;
    }

    // Starts from `start` rather than the getter's value, and shows it at once.
    Tween& From(const T& start) {
        if (auto animation = Typed()) animation->From(start);
        return *this;
    }

private:
    friend class TweenManager;
    explicit Tween(std::weak_ptr<detail::Animation> animation) : AnimationHandle<Tween<T>>(std::move(animation)) {}

    std::shared_ptr<detail::TweenAnimation<T>> Typed() const {
        return std::static_pointer_cast<detail::TweenAnimation<T>>(this->Live());
    }
};

}  // namespace hp::tween
