#include "painting/GamingGroupItemController.h"

#include <string>
#include <utility>

#include "platform/gfx/Contrast.h"
#include "platform/ui/Theme.h"

namespace hp::painting {
namespace {

constexpr float kSelectSeconds = 0.1f;
constexpr float kProgressSeconds = 0.1f;
constexpr float kRemoveSeconds = 0.4f;
constexpr float kProgressAlphaOn = 0.7f;
constexpr float kProgressAlphaOff = 0.3f;
// Colours at least this light would vanish on the white bar without a border.
constexpr float kBorderLuminance = 0.9f;

ui::Node& Centred(ui::Node& parent, const char* name, float size) {
    ui::Node& node = parent.AddChild(name);
    node.SizeDelta = {size, size};
    return node;
}

float GetY(const ui::Node& node) { return node.AnchoredPosition.y; }
void SetY(ui::Node& node, float y) { node.AnchoredPosition.y = y; }

}  // namespace

gfx::Color GamingGroupItemController::NumberTextColor(gfx::Color color) { return gfx::ContrastingInk(color); }

GamingGroupItemController::GamingGroupItemController(ui::Node& node, tween::TweenManager& tweens)
    : Component(node), _tweens(tweens) {
    _canvasGroup = ui::Handle(node.AddComponent<ui::CanvasGroup>());

    ui::Node& move = node.AddChild("Move");
    move.SizeDelta = {kSlotWidth, kButtonSize};
    _rectMove = move.Handle();

    auto& progress = Centred(move, "Progress", kButtonSize).AddComponent<ui::Image>();
    progress.SetShape(ui::ImageShape::Ring(kRingWidth));
    progress.SetFill(ui::FillMethod::Radial360, ui::FillOrigin::Top);
    progress.SetFillAmount(0);
    _imageProgress = ui::Handle(progress);

    ui::Node& disc = Centred(move, "Disc", kDiscSize);
    auto& background = disc.AddComponent<ui::Image>();
    background.SetShape(ui::ImageShape::Circle());
    _imageBg = ui::Handle(background);

    ui::Node& borderNode = disc.AddChild("Border");
    borderNode.Stretch();
    auto& border = borderNode.AddComponent<ui::Image>(ui::theme::kHairline);
    border.SetShape(ui::ImageShape::Ring(ui::theme::kHairlineWidth));
    border.SetRaycastTarget(false);
    _border = ui::Handle(border);

    ui::Node& number = disc.AddChild("Number");
    number.Stretch();
    auto& text = number.AddComponent<ui::Text>("", ui::theme::kTextTitle);
    text.SetBold(true);
    text.SetAlignment(ui::TextAnchor::MiddleCenter);
    text.SetRaycastTarget(false);
    _textIndex = ui::Handle(text);

    auto& button = move.AddComponent<ui::Button>();
    button.SetTargetGraphic(&background);
    _button = ui::Handle(button);
}

void GamingGroupItemController::Init(level::LevelGroupData& levelGroupData, std::function<void(std::int32_t)> onClick) {
    _myLevelGroupData = &levelGroupData;
    _index = levelGroupData.Index;
    rectMove().SetName(std::to_string(_index));
    _button->ClearOnClick();
    _button->AddOnClick([onClick = std::move(onClick), index = _index] {
        if (onClick) onClick(index);
    });
    textIndex().SetText(std::to_string(_index));

    const app::FloatColor color = levelGroupData.Color.GetColor();
    const gfx::Color rgb{color.R, color.G, color.B, 1};
    imageBg().SetColor(rgb);
    imageProgress().SetColor({rgb.r, rgb.g, rgb.b, kProgressAlphaOn});
    textIndex().SetColor(NumberTextColor(rgb));
    const float luminance = 0.2126f * rgb.r + 0.7152f * rgb.g + 0.0722f * rgb.b;
    _border->GetNode().SetActive(luminance >= kBorderLuminance);

    ShowProgress();
    levelGroupData.ProgressChanged = [self = ui::Handle(*this)] {
        if (auto* item = self.Get()) item->ShowProgress();
    };
}

void GamingGroupItemController::SetNumberScale(float scale) { textIndex().SetFontSize(ui::theme::kTextTitle * scale); }

void GamingGroupItemController::ShowProgress() {
    const auto regions = static_cast<float>(_myLevelGroupData->Regions.Size());
    const float share = regions > 0 ? static_cast<float>(_myLevelGroupData->FillCount()) / regions : 1;
    _progress.Kill();
    _progress = _tweens.To(ui::WeakRef(imageProgress()), &ui::Image::FillAmount, &ui::Image::SetFillAmount, share,
                           kProgressSeconds);
}

void GamingGroupItemController::SetSelect(bool isOn) {
    if (_isRemove) return;
    _raise.Kill();
    _fade.Kill();
    _raise = _tweens.To(ui::WeakRef(rectMove()), GetY, SetY, isOn ? kRaisedY : 0.0f, kSelectSeconds);
    _fade = _tweens.To(ui::WeakRef(imageProgress()), &ui::Graphic::Alpha, &ui::Graphic::SetAlpha,
                       isOn ? kProgressAlphaOn : kProgressAlphaOff, kSelectSeconds);
}

void GamingGroupItemController::RemoveThis() {
    if (_isRemove) return;
    _isRemove = true;
    _raise.Kill();
    _fade.Kill();
    ui::Node& move = rectMove();
    _tweens.To(ui::WeakRef(move), GetY, SetY, 0.0f, kSelectSeconds);
    _tweens
        .To(
            ui::WeakRef(move), [](const ui::Node& node) { return node.SizeDelta; },
            [](ui::Node& node, gfx::Vector2 size) { node.SizeDelta = size; }, gfx::Vector2{0, 0}, kRemoveSeconds)
        .OnUpdate([self = ui::Handle(*this)] {
            if (auto* item = self.Get()) item->_preferredWidth = item->rectMove().SizeDelta.x;
        });
    _tweens.To(
        ui::WeakRef(move), [](const ui::Node& node) { return node.LocalScale; },
        [](ui::Node& node, gfx::Vector2 scale) { node.LocalScale = scale; }, gfx::Vector2{0, 0}, kRemoveSeconds);
    _tweens.To(ui::WeakRef(canvasGroup()), &ui::CanvasGroup::Alpha, &ui::CanvasGroup::SetAlpha, 0.0f, kRemoveSeconds)
        .OnComplete([node = GetNode().Handle()] {
            if (auto* alive = node.Get()) alive->Destroy();
        });
}

void GamingGroupItemController::OnDestroy() {
    if (_myLevelGroupData) _myLevelGroupData->ProgressChanged = nullptr;
}

}  // namespace hp::painting
