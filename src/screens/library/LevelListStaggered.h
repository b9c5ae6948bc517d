// LevelListStaggered: a category's grid of level tiles — a recycling staggered grid, clipped to its page,
// whose drags are shared with the areas around it. A drag that starts mostly sideways goes to the category
// pager (its parent scroll), any other to the page's main scroll area, which takes this grid as its child:
// the header rolls away first, then the grid scrolls (ui::ScrollRect does the routing and the hand-over).
// The end of every drag reaches the main area, the pager and the grid, then the end-of-drag action runs.
// Owned by its node in a pager page; main thread only.
#pragma once

#include <functional>

#include "platform/ui/Component.h"
#include "platform/ui/RecyclingStaggeredGrid.h"
#include "platform/ui/ScrollRect.h"

namespace hp::screens {

class LevelListStaggered : public ui::Component {
public:
    // Flings run about 3.3 times as fast as the finger moved, as in the main area.
    static constexpr float kFlingScale = 1 / 0.3f;

    explicit LevelListStaggered(ui::Node& node);

    ui::RecyclingStaggeredGrid& Grid() const { return _grid; }
    ui::ScrollRect& Scroll() const { return _grid.Scroll(); }

    // Wires the routing: sideways drags to `parentScroll` (the pager's area), the others to `mainScroll`.
    void SetRoute(ui::ScrollRect& parentScroll, ui::ScrollRect& mainScroll, std::function<void()> endDragAction);

private:
    ui::RecyclingStaggeredGrid& _grid;
};

}  // namespace hp::screens
