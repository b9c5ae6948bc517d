// TweenTicker: a scene object that runs a TweenManager with the frame loop, for the tools that build screens
// without the game's scenes. The tool owns the manager, which must outlive the ticker. Main thread only.
#pragma once

#include "platform/app/SceneObject.h"
#include "platform/tween/TweenManager.h"

namespace hp::common {

class TweenTicker : public application::SceneObject {
public:
    explicit TweenTicker(tween::TweenManager& tweens) : SceneObject("Tweens"), _tweens(tweens) {}
    void Update(float frameSeconds) override { _tweens.Tick(frameSeconds); }

private:
    tween::TweenManager& _tweens;
};

}  // namespace hp::common
