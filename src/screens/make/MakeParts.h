// MakeParts: what the picker, the preview and the making page share — the bar across their top with the back
// button and a title, the title fitted into its width, the detail names and the texts that say why a picture
// cannot become a level. Stateless builders; main thread only.
#pragma once

#include <string>
#include <string_view>

#include "levelgen/PictureLevel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Node.h"
#include "platform/ui/Text.h"
#include "screens/shell/ScreenContext.h"

namespace hp::screens {

inline constexpr float kMakeTopBarHeight = 128;
inline constexpr float kMakeMargin = 48;

struct MakeTopBar {
    ui::Node& bar;
    ui::Button& back;  // "ButtonClose"
    ui::Text& title;
};

// The bar as a band at the top of `parent`: the back button at the left, the title beside it.
MakeTopBar BuildMakeTopBar(ui::Node& parent, std::string title);

// Shortens `text` with an ellipsis until the label's line fits `width`.
void FitText(ui::Text& label, std::string text, float width);

// The name of a detail's tab ("DetailSimple"), which the automation taps.
std::string_view DetailNodeName(levelgen::Detail detail);
std::string DetailText(const ScreenContext& context, levelgen::Detail detail);
inline constexpr levelgen::Detail kDetails[] = {levelgen::Detail::Simple, levelgen::Detail::Medium,
                                                levelgen::Detail::Detailed};

// The player's words for why a picture cannot become a level.
std::string ProblemText(const ScreenContext& context, levelgen::PictureProblem problem);

}  // namespace hp::screens
