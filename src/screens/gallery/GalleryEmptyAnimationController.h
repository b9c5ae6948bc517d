// GalleryEmptyAnimationController: the slow pulse of an empty tab's artwork — it grows to 1.1 times its size
// and back, half a second each way, for as long as the artwork exists. Owned by the artwork's node; main
// thread only.
#pragma once

#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Component.h"
#include "platform/ui/Node.h"

namespace hp::screens {

class GalleryEmptyAnimationController : public ui::Component {
public:
    static constexpr float kPulseScale = 1.1f;
    static constexpr float kHalfPulseSeconds = 0.5f;

    GalleryEmptyAnimationController(ui::Node& node, tween::TweenManager& tweens);

    // The pulse starts the first time the artwork is shown.
    void OnEnable() override;
    void OnDestroy() override;

    bool Pulsing() const { return _pulse.IsActive(); }

    ui::Node& rectTransform;

private:
    tween::TweenManager& _tweens;
    tween::Sequence _pulse;
};

}  // namespace hp::screens
