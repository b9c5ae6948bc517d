// Sequence: the handle of a timeline of tweens, nested sequences, intervals and callbacks
// (TweenManager::CreateSequence creates it). Append places an item at the end of the timeline, Join at
// the start of the item added last, Insert at a given time; a tween that joins a sequence runs only as
// part of it. The timeline is built in the frame that creates it. Main thread only.
//
//   tweens.CreateSequence()
//       .Append(tweens.To(page, GetX, SetX, 0.7f * width, 0.15f).SetEase(Ease::InQuart))
//       .Append(tweens.To(page, GetX, SetX, 0, 0.35f).SetEase(Ease::OutQuart))
//       .Join(tweens.To(group, GetAlpha, SetAlpha, 1, 0.35f))
//       .OnComplete([this] { _pageShowed = true; });
#pragma once

#include <functional>
#include <memory>

#include "platform/tween/Handle.h"

namespace hp::tween {

class TweenManager;

class Sequence final : public AnimationHandle<Sequence> {
public:
    Sequence() = default;

    // An inert handle (a tween already gone) adds nothing.
    Sequence& Append(const Handle& animation);
    Sequence& Join(const Handle& animation);
    Sequence& Insert(float at, const Handle& animation);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float at, std::function<void()> callback);

private:
    friend class TweenManager;
    explicit Sequence(std::weak_ptr<detail::Animation> animation) : AnimationHandle(std::move(animation)) {}
};

}  // namespace hp::tween
