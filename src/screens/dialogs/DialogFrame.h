// DialogFrame: what every small dialog (a confirmation, the continue dialog, the rating prompt) stands in — a page
// over the whole screen that fades as one (its canvas group), a scrim that takes every touch missing the window so
// nothing below reacts while the dialog is up, and the window: a card of the given size with its shadow, in the
// middle unless the dialog places it. Main thread only.
//
//   DialogFrame frame = BuildDialogFrame(parent, "RestartConfirm", {kWindowWidth, kWindowHeight});
//   BuildDialogBadge(frame.Window, kPadding, theme::icon::kRestart, theme::kIconDialog);
#pragma once

#include <string>
#include <string_view>

#include "platform/gfx/Math.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Node.h"

namespace hp::screens {

inline constexpr float kDialogBadgeSize = 80;

struct DialogFrame {
    ui::Node& Page;
    ui::CanvasGroup& Group;
    ui::Node& Window;
};

DialogFrame BuildDialogFrame(ui::Node& parent, const std::string& name, gfx::Vector2 windowSize);
// The round badge with its glyph at the top of a window, `top` below the window's edge.
void BuildDialogBadge(ui::Node& window, float top, std::string_view glyph, float glyphSize);

}  // namespace hp::screens
