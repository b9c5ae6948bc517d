// GalleryLevelListController: one page of the My works pager — a grid of the player's level tiles, and in
// its place, while the list is empty, a pulsing picture with a word and a button that leads to the library.
// A drag that starts mostly sideways turns the pager (its parent scroll); any other scrolls the grid, which
// takes drags by itself; the end of every drag reaches both. Owned by its node ("ListItem"); main thread
// only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/Node.h"
#include "platform/ui/RecyclingStaggeredGrid.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "screens/shell/ScreenContext.h"

namespace hp::screens {

class GalleryLevelListController : public ui::Component {
public:
    static constexpr float kGridSpacing = ui::theme::Spacing(2);
    static constexpr float kGridTop = ui::theme::Spacing(3);
    // Flings run about 3.3 times as fast as the finger moved, as in the library.
    static constexpr float kFlingScale = 1 / 0.3f;

    GalleryLevelListController(ui::Node& node, ui::RecyclingStaggeredGrid& grid, ui::Node& emptyState,
                               ui::Text& emptyMessage, ui::Button& buttonEmpty);

    // A page as the pager's template builds it: stretched vertically, as wide as the pager sets it.
    static std::unique_ptr<ui::Node> Build(ScreenContext& context);

    // Routes sideways drags to `parentScroll`, the pager's scroll area.
    void SetParentScroll(ui::ScrollRect& parentScroll);
    // The word under the empty state's picture.
    void SetEmptyMessage(std::string message);
    // Shows the empty state over the grid, which still takes the drags that turn the pager.
    void ShowEmpty(bool empty);
    bool EmptyShown() const;

    // The side of a tile when `columns` share the grid's width inside `padding` on each side.
    float TileSide(int columns, float padding) const;

    ui::RecyclingStaggeredGrid& grid;
    ui::Node& emptyState;
    ui::Text& emptyMessage;
    ui::Button& buttonEmpty;
    ui::Handle<ui::ScrollRect> parentScroll;
};

}  // namespace hp::screens
