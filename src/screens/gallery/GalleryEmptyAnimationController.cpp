/*
 * Keeps a single endless sequence on the node's scale, started by the first activation and ended
 * with the node.
 */
#include "screens/gallery/GalleryEmptyAnimationController.h"

#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"
#include "screens/shell/Motion.h"

namespace hp::screens {

GalleryEmptyAnimationController::GalleryEmptyAnimationController(ui::Node& node, tween::TweenManager& tweens)
    : Component(node), rectTransform(node), _tweens(tweens) {}

void GalleryEmptyAnimationController::OnEnable() {
    // Later activations find the first pulse still active; a second one would drive the same scale
    // against it.
    if (_pulse.IsActive()) return;
    rectTransform.LocalScale = {1, 1};
    _pulse = _tweens.CreateSequence()
                 .Append(motion::ScaleTo(_tweens, rectTransform, kPulseScale, kHalfPulseSeconds)
                             .SetEase(tween::Ease::InOutSine))
                 .Append(motion::ScaleTo(_tweens, rectTransform, 1, kHalfPulseSeconds).SetEase(tween::Ease::InOutSine))
                 .SetLoops(tween::kEndless, tween::LoopType::Restart);
}

// An endless sequence never finishes by itself, and this one writes to the node.
void GalleryEmptyAnimationController::OnDestroy() { _pulse.Kill(); }

}  // namespace hp::screens
