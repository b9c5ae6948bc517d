/*
 * Builds the ring's node tree and runs the endless sweep on it. BuildBusyRing stacks a shadow, a
 * disc and the ring image, and hands that image to the component, which animates its fill from
 * OnEnable until OnDisable. The returned group starts fully transparent, so the caller has to
 * raise its alpha before anything shows.
 */
#include "screens/make/BusyRing.h"

#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"
#include "platform/ui/Theme.h"
#include "screens/shell/Layout.h"

namespace hp::screens {

namespace theme = ui::theme;

BusyRing::BusyRing(ui::Node& node, tween::TweenManager& tweens, ui::Image& sweep)
    : Component(node), _tweens(tweens), _sweep(sweep) {}

void BusyRing::OnEnable() {
    // A sweep that is still active is kept, so two tweens never write the same fill.
    if (_animation.IsActive()) return;
    _sweep.SetFillAmount(0);
    auto sweep = _tweens.To(ui::WeakRef(_sweep), &ui::Image::FillAmount, &ui::Image::SetFillAmount, 1.0f, kSweepSeconds)
                     .SetEase(tween::Ease::InOutSine);
    // Yoyo plays every second loop backwards: the ring fills in 0.9 s, empties in the next 0.9 s
    // and starts over.
    _animation = _tweens.CreateSequence().Append(std::move(sweep)).SetLoops(tween::kEndless, tween::LoopType::Yoyo);
}

void BusyRing::OnDisable() { _animation.Kill(); }

ui::CanvasGroup& BuildBusyRing(ui::Node& parent, tween::TweenManager& tweens) {
    ui::Node& node = parent.AddChild("Busy");
    node.SizeDelta = {BusyRing::kSize, BusyRing::kSize};
    auto& group = node.AddComponent<ui::CanvasGroup>();
    group.SetAlpha(0);
    // The sign may lie over something the player can tap, so it lets taps through.
    group.SetBlocksRaycasts(false);
    // The shadow is the first child, so the disc, a later one, draws over it.
    Shadow(node, theme::kRadiusPill);
    ui::Node& disc = Stretched(node, "Disc");
    Fill(disc, theme::kBackground).SetShape(ui::ImageShape::Circle());
    disc.GetComponent<ui::Image>()->SetRaycastTarget(false);
    ui::Node& ring = Stretched(disc, "Sweep");
    ring.SetOffsetMin({theme::Spacing(2), theme::Spacing(2)});
    ring.SetOffsetMax({-theme::Spacing(2), -theme::Spacing(2)});
    auto& sweep = ring.AddComponent<ui::Image>(theme::kAccent);
    sweep.SetShape(ui::ImageShape::Ring(theme::Spacing(1)));
    sweep.SetFill(ui::FillMethod::Radial360, ui::FillOrigin::Top);
    sweep.SetRaycastTarget(false);
    node.AddComponent<BusyRing>(tweens, sweep);
    return group;
}

}  // namespace hp::screens
