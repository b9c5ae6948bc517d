#include "screens/dialogs/SettingOptionController.h"

#include "platform/ui/Node.h"
#include "platform/ui/Theme.h"
#include "screens/shell/Layout.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr float kRingThickness = 4;
constexpr float kPreviewInset = 10;
constexpr float kPreviewRadius = theme::kRadiusCard - kPreviewInset / 2;
// What a pattern lies over in the game: a region not yet painted.
constexpr gfx::Color kPatternBase = theme::kSurface;

}  // namespace

SettingOptionController::SettingOptionController(ui::Node& node, ui::Button& button_, ui::Node& imageSelected_,
                                                 ui::Image& imagePreview_)
    : Component(node), button(button_), imageSelected(imageSelected_.Handle()), imagePreview(imagePreview_) {}

SettingOptionController& SettingOptionController::Build(ui::Node& container, std::string name, float x) {
    ui::Node& option = container.AddChild(std::move(name));
    option.SizeDelta = {kSize, kSize};
    option.AnchoredPosition = {x, 0};
    ui::Node& selected = Stretched(option, "Selected");
    auto& ring = selected.AddComponent<ui::Image>(theme::kAccent);
    ring.SetShape(ui::ImageShape::Ring(kRingThickness, theme::kRadiusCard + kPreviewInset / 2));
    ring.SetRaycastTarget(false);
    ui::Node& swatch = Stretched(option, "Swatch");
    swatch.SetOffsetMin({kPreviewInset, kPreviewInset});
    swatch.SetOffsetMax({-kPreviewInset, -kPreviewInset});
    auto& base = Fill(swatch, kPatternBase, kPreviewRadius);
    ui::Node& pattern = Stretched(swatch, "Preview");
    auto& preview = Fill(pattern, theme::kBackground, kPreviewRadius);
    preview.SetRaycastTarget(false);
    auto& button = option.AddComponent<ui::Button>();
    button.SetTargetGraphic(&base);
    return option.AddComponent<SettingOptionController>(button, selected, preview);
}

void SettingOptionController::Init(std::int32_t index, std::shared_ptr<const gfx::Texture> texture,
                                   std::function<void(std::int32_t)> actionOnClick) {
    _indexOption = index;
    _actionOnClick = std::move(actionOnClick);
    if (ui::Image* preview = imagePreview.Get()) {
        preview->GetNode().SetActive(texture != nullptr);
        preview->SetTexture(std::move(texture));
    }
    if (ui::Button* tap = button.Get()) {
        tap->ClearOnClick();
        tap->AddOnClick([this] {
            if (_actionOnClick) _actionOnClick(_indexOption);
        });
    }
}

void SettingOptionController::SetSelected(bool isSelected) {
    if (ui::Node* marker = imageSelected.Get()) marker->SetActive(isSelected);
}

bool SettingOptionController::IsSelected() const {
    const ui::Node* marker = imageSelected.Get();
    return marker && marker->ActiveSelf();
}

}  // namespace hp::screens
