// RecyclingStaggeredGrid: a vertical masonry grid of many items. Each item goes into the column that is
// shortest so far, the lowest column index winning a tie; items are made by a factory as they come within
// the creation distances of the view (at its top and at its bottom) and recycled, kept for reuse, beyond
// the recycle distances, so a list of thousands keeps a screenful alive. Owned by its node, which it
// makes the viewport of a vertical ScrollRect; main thread only.
//
// Items sit at their column's left edge with their template's size; the content is at least
// `minContentSize` high. A count change may keep the scroll position (new data at the end) or start
// again from the top; RefreshShownItems makes the visible items again after their data changed.
//
//   auto& grid = node.AddComponent<ui::RecyclingStaggeredGrid>();
//   grid.RegisterTemplate("LevelItem", [] { return BuildTile(); });
//   grid.Init(count, {.Placement = {.Columns = 2, .PaddingLeft = 20, .PaddingRight = 20}},
//             [](ui::RecyclingStaggeredGrid& g, int index) { return &g.NewItem("LevelItem"); });
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Node.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/detail/RecyclingWindow.h"
#include "platform/ui/detail/ScrollItemPool.h"
#include "platform/ui/detail/StaggeredLayout.h"

namespace hp::ui {

using RecyclingDistances = detail::RecyclingDistances;
using StaggeredLayoutSettings = detail::StaggeredLayoutSettings;

struct StaggeredGridLayout {
    StaggeredLayoutSettings Placement;  // columns, paddings and spacing
    RecyclingDistances Distances{100, 50, 100, 50};
};

class RecyclingStaggeredGrid : public Component {
public:
    // Answers the item at `index` (0 .. count - 1), taken with NewItem, or null for none.
    using ItemFactory = std::function<Node*(RecyclingStaggeredGrid& grid, int index)>;

    explicit RecyclingStaggeredGrid(Node& node);

    ScrollRect& Scroll() const { return *_scroll; }
    Node& Content() const { return *_content.Get(); }

    void RegisterTemplate(std::string name, detail::ScrollItemPool::Builder build);
    // For the factory: an item of the template, a recycled one when there is one. `topPadding` replaces
    // the layout's item spacing above this item.
    Node& NewItem(std::string_view templateName, std::optional<float> topPadding = std::nullopt);

    // Starts over at the top with `count` items.
    void Init(int count, StaggeredGridLayout layout, ItemFactory factory, float minContentSize = 0);
    int ItemCount() const { return _window.ItemCount(); }
    // With `keepPosition` the items before the new count stay where they are; without, the grid starts
    // again from the top and measures every item anew.
    void SetItemCount(int count, bool keepPosition);
    // Makes every shown item again through the factory; the items after them are measured anew.
    void RefreshShownItems();

    Node* ShownItem(int index) const;
    const std::vector<int>& ShownIndices() const { return _window.Alive(); }
    // The place of an item measured so far, in the content (top downwards from 0).
    std::optional<detail::StaggeredPlacement> Placement(int index) const { return _layout.Placement(index); }
    const detail::ScrollItemPool& Pool() const { return _pool; }

    void Update(float frameSeconds) override;

private:
    detail::ItemSpan View() const;
    void Refill();
    void PlaceShownItems();
    bool CreateItem(int index);
    void RecycleItem(int index);

    ScrollRect* _scroll;
    NodeHandle _content;
    detail::ScrollItemPool _pool;
    detail::StaggeredLayout _layout;
    detail::RecyclingWindow _window;
    ItemFactory _factory;
    float _minContentSize = 0;
    std::map<int, NodeHandle> _shown;
    // The top padding each item asked for when the factory took it.
    std::map<const Node*, float> _paddingOf;
};

}  // namespace hp::ui
