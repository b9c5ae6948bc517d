/*
 * Builds one tab of the switcher and moves it between its two looks. Build leaves it unselected
 * and without a tap action, so Init has to come before the first Select, which tints towards the
 * colours Init stores. Both kill the running animation, so the latest call decides the look.
 */
#include "screens/gallery/GallerySwitcherController.h"

#include <utility>

#include "platform/ui/Theme.h"
#include "screens/shell/Layout.h"
#include "screens/shell/Motion.h"

namespace hp::screens {

namespace theme = ui::theme;

GallerySwitcherController::GallerySwitcherController(ui::Node& node, tween::TweenManager& tweens, ui::Button& button_,
                                                     ui::CanvasGroup& imageSelected_, ui::Text& textName_)
    : Component(node), button(button_), imageSelected(imageSelected_), textName(textName_), _tweens(tweens) {}

GallerySwitcherController& GallerySwitcherController::Build(ui::Node& parent, tween::TweenManager& tweens,
                                                            std::string name, std::string label) {
    ui::Node& tab = parent.AddChild(std::move(name));
    auto& button = tab.AddComponent<ui::Button>();
    // The tab itself draws nothing, so the hit area gives the button a surface that takes taps.
    button.SetTargetGraphic(&HitArea(tab));
    ui::Node& highlight = Stretched(tab, "Selected");
    Fill(highlight, theme::kBackground).SetShape(ui::ImageShape::Circle());
    highlight.GetComponent<ui::Image>()->SetRaycastTarget(false);
    auto& group = highlight.AddComponent<ui::CanvasGroup>(0.0f);
    auto& text = Label(Stretched(tab, "Label"), std::move(label), theme::kTextBody, theme::kTextSecondary, false,
                       ui::TextAnchor::MiddleCenter);
    return tab.AddComponent<GallerySwitcherController>(tweens, button, group, text);
}

void GallerySwitcherController::Init(gfx::Color colorNormal_, gfx::Color colorSelected_, std::function<void()> onClick,
                                     bool defaultSelected) {
    colorNormal = colorNormal_;
    colorSelected = colorSelected_;
    button.AddOnClick(std::move(onClick));
    // A fade still running would go on to overwrite the alpha and colour set below.
    _animation.Kill();
    _selected = defaultSelected;
    imageSelected.SetAlpha(defaultSelected ? 1.0f : 0.0f);
    textName.SetColor(defaultSelected ? colorSelected : colorNormal);
    textName.SetBold(defaultSelected ? selectedFont : defaultFont);
}

// The flag changes before the animation does, so Selected() already gives the new state while the
// highlight is still fading.
void GallerySwitcherController::Select(bool isSelected) {
    _selected = isSelected;
    _animation.Kill();
    textName.SetBold(isSelected ? selectedFont : defaultFont);
    // Join runs the tint alongside the fade rather than after it, so both end together after 0.2
    // seconds.
    _animation = _tweens.CreateSequence()
                     .Append(motion::Fade(_tweens, imageSelected, isSelected ? 1.0f : 0.0f, kSelectSeconds))
                     .Join(motion::Tint(_tweens, textName, isSelected ? colorSelected : colorNormal, kSelectSeconds));
}

}  // namespace hp::screens
