// LibraryGeometry: the library screen's arithmetic, kept apart from its nodes so that each rule can be
// checked on its own — what each place of a category grid holds (levels, then blanks that fill out the last
// row and one footer), where the tab bar scrolls to centre a tab, how the pager travels from one category
// page to another, and how the header fades as the page scrolls. Plain functions; any thread.
#pragma once

#include <optional>

namespace hp::screens {

// What a category grid shows at an index.
enum class GridSlot {
    None,         // nothing: beyond the footer
    Level,        // a level tile
    Filler,       // a blank tile that completes the last row ("EmptyBig")
    Footer,       // the one blank item after the last row ("Empty")
    Placeholder,  // a tile's placeholder, while a grid waits for its first levels ("Placeholder")
};

// Rows of placeholder tiles in a grid that has no level yet but more to come.
inline constexpr int kPlaceholderRows = 3;

// The place `index` of a grid of `perRow` columns that holds `loaded` levels; `waiting` while more levels
// are to come. A waiting grid without levels shows placeholder rows before its footer.
GridSlot GridSlotAt(int index, int loaded, int perRow, bool waiting);
// The items a grid asks its factory for: the levels (or the placeholders) and one row more, which holds the
// fillers and the footer.
int GridItemCount(int loaded, int perRow, bool waiting);

// Where the tab bar's content moves so that a tab at `x` (its left edge) of `width` is centred in a view of
// `viewWidth` over content `contentWidth` wide, without showing anything beyond the content's ends: the
// content's new horizontal position, or nothing when the bar is narrower than the view and stays.
std::optional<float> CategoryScrollTarget(float x, float width, float contentWidth, float viewWidth);

// How the pager goes from its snapped page to another: first it shows `jumpPage` moved by `jumpOffset`
// units (a nudge towards the target for a neighbour, the near neighbour of the target for a page further
// away), then it glides to `snapPage`.
struct PagerSwitch {
    int jumpPage = 0;
    float jumpOffset = 0;
    int snapPage = 0;
    friend bool operator==(const PagerSwitch&, const PagerSwitch&) = default;
};
// Nothing when the pager has no snapped page (`snapped` < 0), is on `target` already, or `snapped` is not
// one of the `count` pages.
std::optional<PagerSwitch> PlanPagerSwitch(int snapped, int target, int count);
inline constexpr float kPagerSwitchSpeed = 6800;  // units per second, the glide's maximum speed

// The header as the main area scrolls, with `position` its vertical normalised position (1 at the top, 0
// scrolled by the whole header): the background picture's alpha, the alpha of the group over the header's
// controls, and whether that group still takes touches at its alpha.
float HeaderBackgroundAlpha(float position);
float HeaderGroupAlpha(float position);
bool HeaderTakesTouches(float groupAlpha);

}  // namespace hp::screens
