#include "platform/ui/detail/RecyclingWindow.h"

#include <algorithm>

#include "platform/Assert.h"

namespace hp::ui::detail {

RecyclingWindow::RecyclingWindow(RecyclingLayout& layout, RecyclingDistances distances, Callbacks callbacks)
    : _layout(layout), _callbacks(std::move(callbacks)) {
    HP_ASSERT(_callbacks.Create && _callbacks.Recycle,
              "give the recycling window both a Create and a Recycle callback");
    SetDistances(distances);
}

void RecyclingWindow::SetDistances(RecyclingDistances distances) {
    HP_ASSERT(
        distances.RecycleLeading >= distances.CreateLeading && distances.RecycleTrailing >= distances.CreateTrailing,
        "make each recycle distance at least its creation distance, or items are made and recycled every frame");
    _distances = distances;
}

bool RecyclingWindow::IsAlive(int index) const { return std::binary_search(_alive.begin(), _alive.end(), index); }

bool RecyclingWindow::InCreationRange(ItemSpan span, ItemSpan view) const {
    return span.End > view.Start - _distances.CreateLeading && span.Start < view.End + _distances.CreateTrailing;
}

bool RecyclingWindow::BeyondRecycleRange(ItemSpan span, ItemSpan view) const {
    return span.End < view.Start - _distances.RecycleLeading || span.Start > view.End + _distances.RecycleTrailing;
}

void RecyclingWindow::MarkAlive(int index) {
    auto at = std::lower_bound(_alive.begin(), _alive.end(), index);
    if (at == _alive.end() || *at != index) _alive.insert(at, index);
}

void RecyclingWindow::CreateAndKeepIfNear(int index, ItemSpan view) {
    const bool wasAlive = IsAlive(index);
    const bool exists = _callbacks.Create(index);
    HP_ASSERT(_layout.KnownCount() > index, "the Create callback must record the item's size in the layout");
    if (!exists) {
        if (wasAlive) _alive.erase(std::lower_bound(_alive.begin(), _alive.end(), index));
        return;
    }
    // An item made only to learn its size (it lies above a view that starts further down) goes at once.
    auto span = _layout.Span(index);
    if (span && InCreationRange(*span, view)) {
        MarkAlive(index);
    } else {
        if (wasAlive) _alive.erase(std::lower_bound(_alive.begin(), _alive.end(), index));
        _callbacks.Recycle(index);
    }
}

void RecyclingWindow::SetItemCount(int count, bool keepPosition) {
    count = std::max(count, 0);
    if (!keepPosition) {
        RecycleAll();
        _layout.Forget(0);
    } else {
        while (!_alive.empty() && _alive.back() >= count) {
            const int index = _alive.back();
            _alive.pop_back();
            _callbacks.Recycle(index);
        }
        if (_layout.KnownCount() > count) _layout.Forget(count);
    }
    _count = count;
}

void RecyclingWindow::RecycleAll() {
    // Recycle callbacks see a window that no longer counts the item as alive.
    auto alive = std::move(_alive);
    _alive.clear();
    for (int index : alive) _callbacks.Recycle(index);
}

void RecyclingWindow::Refresh(ItemSpan view) {
    if (_alive.empty()) {
        _layout.Forget(0);
        Update(view);
        return;
    }
    const int first = _alive.front();
    const int last = _alive.back();
    if (_layout.KnownCount() > last + 1) _layout.Forget(last + 1);
    for (int index = first; index <= last; ++index) {
        // Between the alive items, an index that had no item may have one now.
        if (IsAlive(index) || !_layout.Span(index)) CreateAndKeepIfNear(index, view);
    }
    Update(view);
}

void RecyclingWindow::Update(ItemSpan view) {
    for (std::size_t i = 0; i < _alive.size();) {
        const int index = _alive[i];
        auto span = index < _layout.KnownCount() ? _layout.Span(index) : std::nullopt;
        if (index < _count && span && !BeyondRecycleRange(*span, view)) {
            ++i;
            continue;
        }
        _alive.erase(_alive.begin() + static_cast<std::ptrdiff_t>(i));
        _callbacks.Recycle(index);
    }
    const int known = std::min(_layout.KnownCount(), _count);
    for (int index = 0; index < known; ++index) {
        if (IsAlive(index)) continue;
        auto span = _layout.Span(index);
        if (span && InCreationRange(*span, view)) CreateAndKeepIfNear(index, view);
    }
    while (_layout.KnownCount() < _count && _layout.NextStart() < view.End + _distances.CreateTrailing) {
        CreateAndKeepIfNear(_layout.KnownCount(), view);
    }
}

}  // namespace hp::ui::detail
