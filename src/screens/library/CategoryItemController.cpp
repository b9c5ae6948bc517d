#include "screens/library/CategoryItemController.h"

#include <cmath>
#include <utility>

#include "platform/ui/Button.h"
#include "screens/shell/Layout.h"
#include "screens/shell/Motion.h"

namespace hp::screens {

namespace theme = ui::theme;

CategoryItemController::CategoryItemController(ui::Node& node, ScreenContext& context, ui::Image& selectedImage_,
                                               ui::Text& categoryName_)
    : Component(node),
      rectTransform(node),
      selectedImage(selectedImage_),
      categoryName(categoryName_),
      _context(context) {}

CategoryItemController& CategoryItemController::Build(ui::Node& parent, ScreenContext& context) {
    ui::Node& tab = parent.AddChild("Tab");
    tab.SetAnchors({0, 0.5f}, {0, 0.5f});
    tab.Pivot = {0, 0.5f};
    tab.SizeDelta = {kHeight, kHeight};
    Fill(tab, theme::kSurface).SetShape(ui::ImageShape::Circle());
    ui::Node& highlight = Stretched(tab, "Selected");
    auto& selectedImage =
        highlight.AddComponent<ui::Image>(gfx::Color{theme::kAccent.r, theme::kAccent.g, theme::kAccent.b, 0});
    selectedImage.SetShape(ui::ImageShape::Circle());
    selectedImage.SetRaycastTarget(false);
    auto& name = Label(Stretched(tab, "Name"), "", theme::kTextBody, theme::kText, false, ui::TextAnchor::MiddleCenter);
    auto& controller = tab.AddComponent<CategoryItemController>(context, selectedImage, name);
    tab.AddComponent<ui::Button>([&controller] { controller.OnClick(); });
    return controller;
}

void CategoryItemController::SetData(int index_, std::string nameText, std::function<void(int)> onClick_) {
    index = index_;
    onClick = std::move(onClick_);
    categoryName.SetText(std::move(nameText));
    categoryName.SetColor(selected ? selectedColor : normalColor);
    categoryName.SetBold(selected ? selectedFont : defaultFont);
    rectTransform.SizeDelta.x = std::ceil(categoryName.PreferredWidth()) + kTextPadding;
}

void CategoryItemController::OnClick() {
    if (selected || !onClick) return;
    auto callback = onClick;
    callback(index);
}

void CategoryItemController::SetSelected(bool selected_) {
    if (selected == selected_) return;
    selected = selected_;
    gfx::Color highlight = selectedImage.Color();
    highlight.a = selected ? 1.0f : 0.0f;
    _fade.Kill();
    _tint.Kill();
    _fade = motion::Tint(_context.Tweens, selectedImage, highlight, kSelectSeconds);
    _tint = motion::Tint(_context.Tweens, categoryName, selected ? selectedColor : normalColor, kSelectSeconds);
    categoryName.SetBold(selected ? selectedFont : defaultFont);
}

}  // namespace hp::screens
