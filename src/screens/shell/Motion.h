// Motion: the few animations screens play — moving a node along one axis, scaling it, fading a canvas
// group, tinting a graphic — as tweens bound to their target's lifetime, a way for a coroutine to wait
// until a sequence of them has ended, and the slide with which full-screen pages come and go. Stateless
// helpers over the screen's TweenManager; main thread only.
//
//   co_await motion::SlideIn(tweens, page);
//   auto fade = tweens.CreateSequence().Append(motion::Fade(tweens, group, 0, 0.2f));
//   co_await motion::Finished(fade);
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

// A page's way in: put at the right edge and shown, it moves fast to 70 % of its width, then eases into
// place, half a second in all. With `reduceMotion` it fades in where it stands instead. Completes when it
// has ended; the page may be gone by then.
async::Task<void> SlideIn(tween::TweenManager& tweens, ui::Node& page, bool reduceMotion);
// A page's way out, the mirror of SlideIn: a fast start to 30 % of its width, then an ease to the right
// edge; with `reduceMotion` a fade out.
async::Task<void> SlideOut(tween::TweenManager& tweens, ui::Node& page, bool reduceMotion);

}  // namespace hp::screens::motion
