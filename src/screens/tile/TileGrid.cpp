/*
 * Works out the tile size for a grid and makes its footer in two stages. BuildGridFooter creates
 * the nodes while the footer's width is still unknown; PlaceGridFooter later finds them by name,
 * sets the real width and places the rules from the measured words. The handles it returns form a
 * GridFooter, whose Show skips a marker that no longer exists.
 */
#include "screens/tile/TileGrid.h"

#include <cmath>

#include "platform/ui/Text.h"
#include "screens/shell/Layout.h"
#include "screens/shell/NavigationController.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr float kMarkerHeight = 96;
constexpr float kFooterHeight = kMarkerHeight + NavigationController::kHeight;
constexpr float kEndingRule = 48;

}  // namespace

float GridTileSide(float width, float padding, int columns) {
    const auto count = static_cast<float>(columns);
    // There is one gap fewer than columns, and rounding down keeps a row from outgrowing the grid.
    // With a spacing of 16, 3 columns in 400 with padding 20 give (400 - 40 - 32) / 3 = 109.33, so
    // 109. `columns` must be at least 1.
    return std::floor((width - 2 * padding - kGridSpacing * (count - 1)) / count);
}

std::unique_ptr<ui::Node> BuildGridFooter(ScreenContext& context, std::string name) {
    auto footer = std::make_unique<ui::Node>(std::move(name));
    // The width of 100 only holds until PlaceGridFooter sets the grid's.
    footer->SizeDelta = {100, kFooterHeight};
    ui::Node& loading = Band(*footer, "Loading", 0, kMarkerHeight);
    Label(loading, context.Text("library/loadingMore"), theme::kTextCaption, theme::kTextSecondary, false,
          ui::TextAnchor::MiddleCenter);
    ui::Node& ending = Band(*footer, "Ending", 0, kMarkerHeight);
    Label(Stretched(ending, "Text"), context.Text("library/listEnd"), theme::kTextCaption, theme::kTextSecondary, false,
          ui::TextAnchor::MiddleCenter);
    // A short rule on each side of the words; PlaceGridFooter puts them beside the words once they can be
    // measured.
    for (const char* rule : {"RuleLeft", "RuleRight"}) {
        ui::Node& line = ending.AddChild(rule);
        line.SizeDelta = {kEndingRule, theme::kHairlineWidth};
        Fill(line, theme::kHairline).SetRaycastTarget(false);
    }
    ending.SetActive(false);
    return footer;
}

GridFooter PlaceGridFooter(ui::Node& footer, float width) {
    footer.SizeDelta = {width, kFooterHeight};
    ui::Node& endMarker = *footer.Find("Ending");
    const float words = std::ceil(endMarker.Find("Text")->GetComponent<ui::Text>()->PreferredWidth());
    // From the middle of the marker to the middle of a rule: words 100 wide and a gap of 16 give
    // 50 + 16 + 24 = 90.
    const float reach = words / 2 + theme::Spacing(2) + kEndingRule / 2;
    endMarker.Find("RuleLeft")->AnchoredPosition = {-reach, 0};
    endMarker.Find("RuleRight")->AnchoredPosition = {reach, 0};
    return {footer.Find("Loading")->Handle(), endMarker.Handle()};
}

void GridFooter::Show(bool isEnding, bool quiet) const {
    if (ui::Node* marker = ending.Get()) marker->SetActive(isEnding);
    if (ui::Node* marker = loading.Get()) marker->SetActive(!isEnding && !quiet);
}

}  // namespace hp::screens
