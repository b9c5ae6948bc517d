/*
 * Builds the node tree that small dialogs share: a page stretched over its parent, whose canvas
 * group covers both the scrim and the window, with the window added last. BuildDialogBadge is a
 * separate call made on the returned window.
 */
#include "screens/dialogs/DialogFrame.h"

#include "platform/ui/Theme.h"
#include "screens/shell/Layout.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {
constexpr gfx::Color kBadgeColor = theme::Hex(0xFF9B7E, 0.16f);
}

DialogFrame BuildDialogFrame(ui::Node& parent, const std::string& name, gfx::Vector2 windowSize) {
    ui::Node& page = Stretched(parent, name);
    auto& group = page.AddComponent<ui::CanvasGroup>();
    Fill(Stretched(page, "Scrim"), theme::kScrim);
    ui::Node& window = page.AddChild("Window");
    window.SizeDelta = windowSize;
    Shadow(window, theme::kRadiusCard);
    Fill(Stretched(window, "Background"), theme::kBackground, theme::kRadiusCard);
    return {page, group, window};
}

void BuildDialogBadge(ui::Node& window, float top, std::string_view glyph, float glyphSize) {
    ui::Node& badge = Band(window, "Badge", top, kDialogBadgeSize);
    // Both anchors sit at the middle of the window's top edge, so SizeDelta is the badge's full
    // size and a wider window does not stretch it.
    badge.SetAnchors({0.5f, 1}, {0.5f, 1});
    badge.SizeDelta = {kDialogBadgeSize, kDialogBadgeSize};
    Fill(badge, kBadgeColor).SetShape(ui::ImageShape::Circle());
    Icon(Stretched(badge, "Icon"), glyph, glyphSize, theme::kAccentPressed);
}

}  // namespace hp::screens
