// TileGrid: what the home pages' grids of level tiles share, so that the library's categories and the daily
// calendar look alike — the spacing between tiles, the side of a square tile for a number of columns, and
// the footer that ends a grid: a marker that says more pictures are loading or that the list has ended, held
// above the navigation bar, which covers the bottom of the grid. Main thread only.
//
//   grid.RegisterTemplate("Empty", [&context] { return BuildGridFooter(context, "Empty"); });
//   GridFooter footer = PlaceGridFooter(grid.NewItem("Empty"), width);
//   footer.Show(isEnding);
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Handle.h"
#include "platform/ui/Node.h"
#include "platform/ui/Theme.h"
#include "screens/shell/ScreenContext.h"

namespace hp::screens {

inline constexpr float kGridSpacing = ui::theme::Spacing(2);
inline constexpr float kGridTop = ui::theme::Spacing(2);

// The side of a square tile when `columns` share a grid `width` wide inside `padding` on both sides.
float GridTileSide(float width, float padding, int columns);

// A footer as a template builds it, named `name`, showing the loading marker.
std::unique_ptr<ui::Node> BuildGridFooter(ScreenContext& context, std::string name);

// The markers of one footer in a grid.
struct GridFooter {
    ui::NodeHandle loading;
    ui::NodeHandle ending;
    // The end marker when the list has ended, else the loading one unless `quiet` (nothing is loading yet
    // that a grid's own placeholders do not already say).
    void Show(bool isEnding, bool quiet = false) const;
};

// Sizes a footer the grid just took to `width` and answers its markers.
GridFooter PlaceGridFooter(ui::Node& footer, float width);

}  // namespace hp::screens
