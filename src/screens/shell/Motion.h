// Motion: the few animations screens play — moving a node along one axis, scaling it, fading a canvas
// group, tinting a graphic — as tweens bound to their target's lifetime, and a way for a coroutine to
// wait until a sequence of them has ended. Stateless helpers over the screen's TweenManager; main thread
// only.
//
//   auto slide = tweens.CreateSequence()
//                    .Append(motion::MoveX(tweens, page, 0.7f * width, 0.15f).SetEase(tween::Ease::InQuart))
//                    .Append(motion::MoveX(tweens, page, 0, 0.35f).SetEase(tween::Ease::OutQuart));
//   co_await motion::Finished(slide);
#pragma once

#include "platform/async/Task.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Node.h"

namespace hp::screens::motion {

// The node's anchored position along x or y.
tween::Tween<float> MoveX(tween::TweenManager& tweens, ui::Node& node, float x, float seconds);
tween::Tween<float> MoveY(tween::TweenManager& tweens, ui::Node& node, float y, float seconds);
// The node's scale, the same on both axes.
tween::Tween<float> ScaleTo(tween::TweenManager& tweens, ui::Node& node, float scale, float seconds);
tween::Tween<float> Fade(tween::TweenManager& tweens, ui::CanvasGroup& group, float alpha, float seconds);
tween::Tween<gfx::Color> Tint(tween::TweenManager& tweens, ui::Graphic& graphic, gfx::Color color, float seconds);

// Completes when the sequence has ended: played out, killed, or dropped because its target went.
async::Task<void> Finished(tween::Sequence sequence);

}  // namespace hp::screens::motion
