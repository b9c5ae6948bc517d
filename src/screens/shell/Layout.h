// Layout: the building blocks that pages are built from by code — nodes placed from their parent's top
// edge, filled shapes, labels and icons in the theme's type, soft shadows, and the two kinds of button
// the game uses (a round icon button and a filled text button). Every value comes from ui::theme.
// Stateless helpers; main thread only.
//
//   ui::Node& header = Band(page, "Header", 0, 136);
//   Label(header, context.Text("nav/library"), ui::theme::kTextHeadline, ui::theme::kText, true);
//   IconButton(header, "ButtonSetting", ui::theme::icon::kSettings, ui::theme::kSurface);
#pragma once

#include <string>
#include <string_view>

#include "platform/gfx/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Node.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"

namespace hp::screens {

// Round icon buttons: the settings and close buttons of pages and dialogs.
inline constexpr float kIconButtonSize = 88;
// Filled text buttons of dialogs.
inline constexpr float kTextButtonHeight = 88;

// A child covering its parent exactly.
ui::Node& Stretched(ui::Node& parent, std::string name);
// A child at (x, top) from the parent's top-left corner, `size` big.
ui::Node& Box(ui::Node& parent, std::string name, float x, float top, gfx::Vector2 size);
// A child as wide as the parent less `inset` on each side, `height` high, `top` below the parent's top.
ui::Node& Band(ui::Node& parent, std::string name, float top, float height, float inset = 0);

// A plain colour, or a rounded rectangle of that corner radius.
ui::Image& Fill(ui::Node& node, gfx::Color color, float radius = 0);
// A graphic that takes pointer input and shows nothing: the hit area of an invisible control.
ui::Image& HitArea(ui::Node& node);
// A text that lets the pointer through to the control under it.
ui::Text& Label(ui::Node& node, std::string text, float size, gfx::Color color, bool bold = false,
                ui::TextAnchor alignment = ui::TextAnchor::MiddleLeft);
// A glyph of the icon font, centred in the node.
ui::Text& Icon(ui::Node& node, std::string_view glyph, float size, gfx::Color color);

// The soft shadow under a floating element, as its first child: the same shape, a little lower. Add it
// before the element's other children, which draw over it.
ui::Node& Shadow(ui::Node& floating, float radius);

// A circle of `fill` holding a bar-sized icon, as a button; placed by the caller.
ui::Button& IconButton(ui::Node& parent, std::string name, std::string_view glyph, gfx::Color fill);
// Fills the node with a rounded button of `fill` and a bold label of `ink` across it.
ui::Button& TextButton(ui::Node& node, std::string text, gfx::Color fill, gfx::Color ink);

}  // namespace hp::screens
