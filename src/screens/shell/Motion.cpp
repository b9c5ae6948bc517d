#include "screens/shell/Motion.h"

#include <memory>

#include "platform/async/Completion.h"

namespace hp::screens::motion {

tween::Tween<float> MoveX(tween::TweenManager& tweens, ui::Node& node, float x, float seconds) {
    return tweens.To(
        node, node.Lifetime(), [](ui::Node& n) { return n.AnchoredPosition.x; },
        [](ui::Node& n, float value) { n.AnchoredPosition.x = value; }, x, seconds);
}

tween::Tween<float> MoveY(tween::TweenManager& tweens, ui::Node& node, float y, float seconds) {
    return tweens.To(
        node, node.Lifetime(), [](ui::Node& n) { return n.AnchoredPosition.y; },
        [](ui::Node& n, float value) { n.AnchoredPosition.y = value; }, y, seconds);
}

tween::Tween<float> ScaleTo(tween::TweenManager& tweens, ui::Node& node, float scale, float seconds) {
    return tweens.To(
        node, node.Lifetime(), [](ui::Node& n) { return n.LocalScale.x; },
        [](ui::Node& n, float value) {
            n.LocalScale = {value, value};
        },
        scale, seconds);
}

tween::Tween<float> Fade(tween::TweenManager& tweens, ui::CanvasGroup& group, float alpha, float seconds) {
    return tweens.To(ui::WeakRef(group), &ui::CanvasGroup::Alpha, &ui::CanvasGroup::SetAlpha, alpha, seconds);
}

tween::Tween<gfx::Color> Tint(tween::TweenManager& tweens, ui::Graphic& graphic, gfx::Color color, float seconds) {
    return tweens.To(ui::WeakRef(graphic), &ui::Graphic::Color, &ui::Graphic::SetColor, color, seconds);
}

async::Task<void> Finished(tween::Sequence sequence) {
    if (!sequence.IsActive()) co_return;
    // Shared with the callback, which may run after this frame has been resumed and gone.
    auto ended = std::make_shared<async::Completion<>>();
    sequence.OnKill([ended] { ended->Complete(); });
    co_await *ended;
}

}  // namespace hp::screens::motion
