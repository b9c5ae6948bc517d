#include "platform/ui/detail/StaggeredLayout.h"

#include <algorithm>

#include "platform/Assert.h"

namespace hp::ui::detail {

StaggeredLayout::StaggeredLayout(StaggeredLayoutSettings settings) { SetSettings(settings); }

void StaggeredLayout::SetSettings(const StaggeredLayoutSettings& settings) {
    HP_ASSERT(settings.Columns >= 1, "a staggered grid needs at least one column");
    _settings = settings;
    _items.clear();
    _columnEnds.assign(static_cast<std::size_t>(_settings.Columns), _settings.PaddingTop);
}

int StaggeredLayout::ShortestColumn() const {
    // Strictly shorter only, so that the lowest index keeps a tie.
    int shortest = 0;
    for (int column = 1; column < _settings.Columns; ++column) {
        if (_columnEnds[static_cast<std::size_t>(column)] < _columnEnds[static_cast<std::size_t>(shortest)]) {
            shortest = column;
        }
    }
    return shortest;
}

void StaggeredLayout::Append(Item& item) {
    if (!item.size) return;
    const int column = ShortestColumn();
    float& end = _columnEnds[static_cast<std::size_t>(column)];
    const float top = end + item.size->TopPadding.value_or(_settings.ItemSpacing);
    item.placement = {column, top, item.size->Height};
    end = top + item.size->Height;
}

void StaggeredLayout::PlaceFrom(int first) {
    std::fill(_columnEnds.begin(), _columnEnds.end(), _settings.PaddingTop);
    for (int index = 0; index < first; ++index) {
        const Item& item = _items[static_cast<std::size_t>(index)];
        if (!item.size) continue;
        float& end = _columnEnds[static_cast<std::size_t>(item.placement.Column)];
        end = item.placement.Top + item.placement.Height;
    }
    for (auto at = _items.begin() + first; at != _items.end(); ++at) Append(*at);
}

void StaggeredLayout::Place(int index, std::optional<StaggeredItemSize> size) {
    HP_ASSERT(index >= 0 && index <= KnownCount(), "place items in order: the next unknown index or a known one");
    if (index == KnownCount()) {
        _items.push_back({size, {}});
        Append(_items.back());
        return;
    }
    Item& item = _items[static_cast<std::size_t>(index)];
    const bool same = item.size.has_value() == size.has_value() &&
                      (!size || (item.size->Height == size->Height && item.size->TopPadding == size->TopPadding));
    item.size = size;
    if (!same) PlaceFrom(index);
}

std::optional<StaggeredPlacement> StaggeredLayout::Placement(int index) const {
    if (index < 0 || index >= KnownCount()) return std::nullopt;
    const Item& item = _items[static_cast<std::size_t>(index)];
    if (!item.size) return std::nullopt;
    return item.placement;
}

std::optional<ItemSpan> StaggeredLayout::Span(int index) const {
    auto placement = Placement(index);
    if (!placement) return std::nullopt;
    return ItemSpan{placement->Top, placement->Top + placement->Height};
}

float StaggeredLayout::NextStart() const { return _columnEnds[static_cast<std::size_t>(ShortestColumn())]; }

void StaggeredLayout::Forget(int from) {
    from = std::clamp(from, 0, KnownCount());
    _items.erase(_items.begin() + from, _items.end());
    PlaceFrom(from);
}

float StaggeredLayout::ContentHeight(float minimum) const {
    const float longest = *std::max_element(_columnEnds.begin(), _columnEnds.end());
    return std::max(longest + _settings.PaddingBottom, minimum);
}

float StaggeredLayout::ColumnWidth(float width) const {
    const float inner = width - _settings.PaddingLeft - _settings.PaddingRight -
                        _settings.ColumnSpacing * static_cast<float>(_settings.Columns - 1);
    return std::max(inner, 0.0f) / static_cast<float>(_settings.Columns);
}

float StaggeredLayout::ColumnLeft(int column, float width) const {
    return _settings.PaddingLeft + static_cast<float>(column) * (ColumnWidth(width) + _settings.ColumnSpacing);
}

}  // namespace hp::ui::detail
