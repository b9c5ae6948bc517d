#include "screens/shell/Motion.h"

#include <memory>

#include "platform/async/Completion.h"
#include "platform/tween/Ease.h"

namespace hp::screens::motion {
namespace {

constexpr float kSlideFirstSeconds = 0.15f;
constexpr float kSlideSecondSeconds = 0.35f;
constexpr float kCrossFadeSeconds = 0.25f;

// Two legs along x: quick away from where the page is, then easing to `to`.
async::Task<void> Slide(tween::TweenManager& tweens, ui::Node& page, float via, float to) {
    auto slide = tweens.CreateSequence()
                     .Append(MoveX(tweens, page, via, kSlideFirstSeconds).SetEase(tween::Ease::InQuart))
                     .Append(MoveX(tweens, page, to, kSlideSecondSeconds).SetEase(tween::Ease::OutQuart));
    co_await Finished(slide);
}

// The page's own fade group, added the first time it is needed.
async::Task<void> FadePage(tween::TweenManager& tweens, ui::Node& page, float alpha) {
    ui::CanvasGroup* group = page.GetComponent<ui::CanvasGroup>();
    if (!group) group = &page.AddComponent<ui::CanvasGroup>();
    auto fade = tweens.CreateSequence().Append(Fade(tweens, *group, alpha, kCrossFadeSeconds));
    co_await Finished(fade);
}

}  // namespace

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

async::Task<void> SlideIn(tween::TweenManager& tweens, ui::Node& page, bool reduceMotion) {
    const float width = page.Size().x;
    if (reduceMotion) {
        page.AnchoredPosition.x = 0;
        ui::CanvasGroup* group = page.GetComponent<ui::CanvasGroup>();
        (group ? *group : page.AddComponent<ui::CanvasGroup>()).SetAlpha(0);
        page.SetActive(true);
        co_await FadePage(tweens, page, 1);
        co_return;
    }
    page.AnchoredPosition.x = width;
    page.SetActive(true);
    co_await Slide(tweens, page, 0.7f * width, 0);
}

async::Task<void> SlideOut(tween::TweenManager& tweens, ui::Node& page, bool reduceMotion) {
    if (reduceMotion) {
        co_await FadePage(tweens, page, 0);
        co_return;
    }
    const float width = page.Size().x;
    co_await Slide(tweens, page, 0.3f * width, width);
}

}  // namespace hp::screens::motion
