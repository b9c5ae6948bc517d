/*
 * Builds the top bar the making pages share and turns detail and problem values into node names
 * and player texts. The bar's title goes through FitText, which measures with the label itself, so
 * the label's style must be set before its text is fitted.
 */
#include "screens/make/MakeParts.h"

#include "platform/ui/Theme.h"
#include "screens/shell/Layout.h"

namespace hp::screens {

namespace theme = ui::theme;

MakeTopBar BuildMakeTopBar(ui::Node& parent, std::string title) {
    ui::Node& bar = Band(parent, "TopBar", 0, kMakeTopBarHeight);
    ui::Button& back = IconButton(bar, "ButtonClose", theme::icon::kBack, theme::kSurface);
    ui::Node& backNode = back.GetNode();
    backNode.SetAnchors({0, 0.5f}, {0, 0.5f});
    backNode.Pivot = {0, 0.5f};
    backNode.AnchoredPosition = {theme::Spacing(3), 0};
    // The title keeps clear of a button on either side, so it stays centred on the page.
    constexpr float kTitleInset = theme::Spacing(3) + kIconButtonSize + theme::Spacing(2);
    ui::Node& titleNode = Band(bar, "Title", 0, kMakeTopBarHeight, kTitleInset);
    ui::Text& label = Label(titleNode, "", theme::kTextTitle, theme::kText, true, ui::TextAnchor::MiddleCenter);
    FitText(label, std::move(title), titleNode.Size().x);
    return {bar, back, label};
}

// Tries the whole text first, then drops one character at a time from the end and measures again
// with the ellipsis added. If even the ellipsis alone is too wide, the loop ends on the empty text
// and the label keeps just the ellipsis.
void FitText(ui::Text& label, std::string text, float width) {
    label.SetText(text);
    // A width of zero or less leaves the text whole instead of cutting it away.
    if (width <= 0 || label.PreferredWidth() <= width) return;
    static constexpr std::string_view kEllipsis = "…";
    while (!text.empty()) {
        // Drop one whole UTF-8 character.
        std::size_t cut = text.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        // Continuation bytes have the top bits 10, so the cut lands on a lead byte: "Café" is 5
        // bytes, the cut moves from 4 back to 3, and "Caf" remains.
        text.resize(cut);
        label.SetText(text + std::string(kEllipsis));
        if (label.PreferredWidth() <= width) return;
    }
}

// The views point at string literals, so they stay valid for good.
std::string_view DetailNodeName(levelgen::Detail detail) {
    switch (detail) {
        case levelgen::Detail::Simple: return "DetailSimple";
        case levelgen::Detail::Medium: return "DetailMedium";
        case levelgen::Detail::Detailed: return "DetailDetailed";
    }
    return "DetailMedium";
}

std::string DetailText(const ScreenContext& context, levelgen::Detail detail) {
    switch (detail) {
        case levelgen::Detail::Simple: return context.Text("make/detailSimple");
        case levelgen::Detail::Medium: return context.Text("make/detailMedium");
        case levelgen::Detail::Detailed: return context.Text("make/detailDetailed");
    }
    return {};
}

std::string ProblemText(const ScreenContext& context, levelgen::PictureProblem problem) {
    using levelgen::PictureProblem;
    switch (problem) {
        case PictureProblem::Unreadable:
        case PictureProblem::NotAPicture: return context.Text("make/problemNotAPicture");
        case PictureProblem::Damaged: return context.Text("make/problemDamaged");
        case PictureProblem::TooLarge: return context.Text("make/problemTooLarge");
        case PictureProblem::NothingToPaint: return context.Text("make/problemNothingToPaint");
        case PictureProblem::TooManyRegions: return context.Text("make/problemTooManyRegions");
        case PictureProblem::TooSlow: return context.Text("make/problemTooSlow");
        // MakingController does not pass a cancelled making on as a failure, so this shares the
        // general text.
        case PictureProblem::Cancelled:
        case PictureProblem::WriteFailed: return context.Text("make/problemFailed");
    }
    return context.Text("make/problemFailed");
}

}  // namespace hp::screens
