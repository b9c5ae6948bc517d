#include "screens/shell/NavigationButtonController.h"

#include "platform/ui/Node.h"
#include "platform/ui/Theme.h"
#include "screens/shell/Layout.h"
#include "screens/shell/Motion.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {
// The marker: a pill behind the icon, the accent at a low alpha, so the icon keeps its contrast.
constexpr gfx::Vector2 kMarkerSize{96, 48};
constexpr gfx::Color kMarkerColor = theme::Hex(0xFF9B7E, 0.2f);
constexpr float kMarkerTop = theme::Spacing(2);
constexpr float kLabelTop = kMarkerTop + 48 + theme::Spacing(1);
constexpr float kLabelHeight = 32;
}  // namespace

NavigationButtonController::NavigationButtonController(ui::Node& node, tween::TweenManager& tweens, ui::Button& button_,
                                                       ui::Text& textButton_, ui::Text& icon_,
                                                       ui::CanvasGroup& imageSelected_)
    : Component(node),
      button(button_),
      textButton(textButton_),
      icon(icon_),
      imageSelected(imageSelected_),
      _tweens(tweens) {}

NavigationButtonController& NavigationButtonController::Build(ui::Node& bar, std::string name, std::string_view glyph,
                                                              std::string label, tween::TweenManager& tweens) {
    ui::Node& tab = bar.AddChild(std::move(name));
    tab.SizeDelta = {};
    auto& button = tab.AddComponent<ui::Button>();
    // The whole tab takes the tap; it shows nothing of its own.
    button.SetTargetGraphic(&HitArea(tab));
    ui::Node& marker = Band(tab, "Selected", kMarkerTop, kMarkerSize.y);
    marker.SetAnchors({0.5f, 1}, {0.5f, 1});
    marker.SizeDelta = kMarkerSize;
    Fill(marker, kMarkerColor).SetShape(ui::ImageShape::Circle());
    auto& markerGroup = marker.AddComponent<ui::CanvasGroup>(0.0f);
    // Beside the marker rather than in it, so that it does not fade with it.
    ui::Node& iconNode = Band(tab, "Icon", kMarkerTop, kMarkerSize.y);
    iconNode.SetAnchors({0.5f, 1}, {0.5f, 1});
    iconNode.SizeDelta = kMarkerSize;
    auto& iconText = Icon(iconNode, glyph, theme::kIconBar, theme::kTextSecondary);
    auto& labelText = screens::Label(Band(tab, "Label", kLabelTop, kLabelHeight), std::move(label), theme::kTextCaption,
                                     theme::kTextSecondary, false, ui::TextAnchor::MiddleCenter);
    return tab.AddComponent<NavigationButtonController>(tweens, button, labelText, iconText, markerGroup);
}

void NavigationButtonController::SetTextConfig(gfx::Color colorNormal, gfx::Color colorSelected, bool boldSelected,
                                               float animationTime) {
    _colorNormal = colorNormal;
    _colorSelected = colorSelected;
    _boldSelected = boldSelected;
    _animationTime = animationTime;
    Select(false, true);
}

void NavigationButtonController::Select(bool isSelected, bool immediate) {
    ui::Text* label = textButton.Get();
    ui::Text* glyph = icon.Get();
    ui::CanvasGroup* marker = imageSelected.Get();
    if (!label || !glyph || !marker) return;
    _animation.Kill();
    const gfx::Color colour = isSelected ? _colorSelected : _colorNormal;
    const float alpha = isSelected ? 1.0f : 0.0f;
    const bool bold = _boldSelected && isSelected;
    if (immediate) {
        label->SetColor(colour);
        glyph->SetColor(colour);
        marker->SetAlpha(alpha);
        if (_boldSelected) label->SetBold(bold);
        return;
    }
    ui::Handle<ui::Text> labelHandle(*label);
    const bool boldSelected = _boldSelected;
    _animation = _tweens.CreateSequence()
                     .Append(motion::Tint(_tweens, *label, colour, _animationTime))
                     .Join(motion::Tint(_tweens, *glyph, colour, _animationTime))
                     .Join(motion::Fade(_tweens, *marker, alpha, _animationTime))
                     .OnComplete([labelHandle, boldSelected, bold] {
                         if (ui::Text* text = labelHandle.Get(); text && boldSelected) text->SetBold(bold);
                     });
}

}  // namespace hp::screens
