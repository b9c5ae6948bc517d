// StaggeredLayout: the places of a vertical masonry grid. Each next item goes to the column that is
// currently shortest, the lowest column index winning a tie, below the column's last item and its own
// top padding. Items are placed in index order as they are measured, and a changed measurement places
// every later item again. Owned by a RecyclingStaggeredGrid; main thread only.
//
// Tops grow downwards from the content's top edge (0), in the grid's units.
#pragma once

#include <optional>
#include <vector>

#include "platform/ui/detail/RecyclingWindow.h"

namespace hp::ui::detail {

struct StaggeredLayoutSettings {
    int Columns = 1;
    float PaddingLeft = 0;  // between the view's left edge and the first column
    float PaddingRight = 0;
    float PaddingTop = 0;     // above the first row
    float PaddingBottom = 0;  // below the longest column
    float ColumnSpacing = 0;
    float ItemSpacing = 0;  // an item's top padding unless it gives its own
};

struct StaggeredItemSize {
    float Height = 0;
    // The gap between the item and the one above it in its column (or the grid's top padding); the
    // grid's item spacing when not given. May be negative.
    std::optional<float> TopPadding = std::nullopt;
};

struct StaggeredPlacement {
    int Column = 0;
    float Top = 0;
    float Height = 0;
};

class StaggeredLayout final : public RecyclingLayout {
public:
    explicit StaggeredLayout(StaggeredLayoutSettings settings = {});

    // Forgets every measurement, since all places depend on the settings.
    void SetSettings(const StaggeredLayoutSettings& settings);

    // Measures item `index`, which is either the next unknown one or one already known (then every later
    // known item is placed again with its old size). Nothing means the index has no item: it takes no
    // room and no column.
    void Place(int index, std::optional<StaggeredItemSize> size);
    std::optional<StaggeredPlacement> Placement(int index) const;

    int ShortestColumn() const;
    // The longest column plus the bottom padding, and at least `minimum`.
    float ContentHeight(float minimum = 0) const;

    // Across the grid: with `width` the view's width, each column's width and left edge.
    float ColumnWidth(float width) const;
    float ColumnLeft(int column, float width) const;

    int KnownCount() const override { return static_cast<int>(_items.size()); }
    std::optional<ItemSpan> Span(int index) const override;
    float NextStart() const override;
    void Forget(int from) override;

private:
    struct Item {
        std::optional<StaggeredItemSize> size;
        StaggeredPlacement placement;
    };

    void PlaceFrom(int first);
    void Append(Item& item);

    StaggeredLayoutSettings _settings;
    std::vector<Item> _items;
    std::vector<float> _columnEnds;  // the bottom of each column's last item
};

}  // namespace hp::ui::detail
