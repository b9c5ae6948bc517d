#include "screens/shell/Layout.h"

namespace hp::screens {

namespace theme = ui::theme;

ui::Node& Stretched(ui::Node& parent, std::string name) {
    ui::Node& node = parent.AddChild(std::move(name));
    node.Stretch();
    return node;
}

ui::Node& Box(ui::Node& parent, std::string name, float x, float top, gfx::Vector2 size) {
    ui::Node& node = parent.AddChild(std::move(name));
    node.SetAnchors({0, 1}, {0, 1});
    node.Pivot = {0, 1};
    node.AnchoredPosition = {x, -top};
    node.SizeDelta = size;
    return node;
}

ui::Node& Band(ui::Node& parent, std::string name, float top, float height, float inset) {
    ui::Node& node = parent.AddChild(std::move(name));
    node.SetAnchors({0, 1}, {1, 1});
    node.Pivot = {0.5f, 1};
    node.AnchoredPosition = {0, -top};
    node.SizeDelta = {-2 * inset, height};
    return node;
}

ui::Image& Fill(ui::Node& node, gfx::Color color, float radius) {
    auto& image = node.AddComponent<ui::Image>(color);
    if (radius > 0) image.SetShape(ui::ImageShape::RoundedRect(radius));
    return image;
}

ui::Image& HitArea(ui::Node& node) { return node.AddComponent<ui::Image>(gfx::Color{1, 1, 1, 0}); }

ui::Text& Label(ui::Node& node, std::string text, float size, gfx::Color color, bool bold, ui::TextAnchor alignment) {
    auto& label = node.AddComponent<ui::Text>(std::move(text), size, color);
    label.SetBold(bold);
    label.SetAlignment(alignment);
    label.SetRaycastTarget(false);
    return label;
}

ui::Text& Icon(ui::Node& node, std::string_view glyph, float size, gfx::Color color) {
    auto& icon = Label(node, std::string(glyph), size, color, false, ui::TextAnchor::MiddleCenter);
    icon.SetFont(ui::FontKind::Icons);
    icon.SetRichText(false);
    return icon;
}

ui::Node& Shadow(ui::Node& floating, float radius) {
    ui::Node& shadow = Stretched(floating, "Shadow");
    shadow.AnchoredPosition = {0, -theme::kShadowBlur / 2};
    auto& image = shadow.AddComponent<ui::Image>(theme::kShadowColor);
    image.SetShape(ui::ImageShape::Shadow(radius, theme::kShadowBlur * 2));
    image.SetRaycastTarget(false);
    return shadow;
}

ui::Button& IconButton(ui::Node& parent, std::string name, std::string_view glyph, gfx::Color fill) {
    ui::Node& node = parent.AddChild(std::move(name));
    node.SizeDelta = {kIconButtonSize, kIconButtonSize};
    Fill(node, fill).SetShape(ui::ImageShape::Circle());
    auto& button = node.AddComponent<ui::Button>();
    Icon(Stretched(node, "Icon"), glyph, theme::kIconBar, theme::kText);
    return button;
}

ui::Button& TextButton(ui::Node& node, std::string text, gfx::Color fill, gfx::Color ink) {
    Fill(node, fill, theme::kRadiusButton);
    auto& button = node.AddComponent<ui::Button>();
    Label(Stretched(node, "Label"), std::move(text), theme::kTextSubtitle, ink, true, ui::TextAnchor::MiddleCenter);
    return button;
}

}  // namespace hp::screens
