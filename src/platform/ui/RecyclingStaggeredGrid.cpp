#include "platform/ui/RecyclingStaggeredGrid.h"

#include "platform/Assert.h"

namespace hp::ui {

RecyclingStaggeredGrid::RecyclingStaggeredGrid(Node& node)
    : Component(node),
      _scroll(&node.AddComponent<ScrollRect>(ScrollSettings{.Horizontal = false, .Vertical = true})),
      _window(_layout, StaggeredGridLayout{}.Distances,
              {[this](int index) { return CreateItem(index); }, [this](int index) { RecycleItem(index); }}) {
    Node& content = node.AddChild("Content");
    content.SetAnchors({0, 1}, {1, 1});
    content.Pivot = {0, 1};
    content.AnchoredPosition = {};
    content.SizeDelta = {};
    _content = content.Handle();
    _scroll->SetContent(content);
    _scroll->BeforeUpdate = [this] { Refill(); };
}

void RecyclingStaggeredGrid::RegisterTemplate(std::string name, detail::ScrollItemPool::Builder build) {
    _pool.RegisterTemplate(std::move(name), std::move(build));
}

Node& RecyclingStaggeredGrid::NewItem(std::string_view templateName, std::optional<float> topPadding) {
    Node& item = _pool.Take(templateName, Content());
    if (topPadding) {
        _paddingOf[&item] = *topPadding;
    } else {
        _paddingOf.erase(&item);
    }
    return item;
}

void RecyclingStaggeredGrid::Init(int count, StaggeredGridLayout layout, ItemFactory factory, float minContentSize) {
    HP_ASSERT(factory, "give the grid a factory that makes its items");
    _window.RecycleAll();
    _factory = std::move(factory);
    _minContentSize = minContentSize;
    _layout.SetSettings(layout.Placement);
    _window.SetDistances(layout.Distances);
    _window.SetItemCount(count, false);
    _scroll->StopMovement();
    Content().AnchoredPosition = {};
    Refill();
}

void RecyclingStaggeredGrid::SetItemCount(int count, bool keepPosition) {
    _window.SetItemCount(count, keepPosition);
    if (!keepPosition) {
        _scroll->StopMovement();
        Content().AnchoredPosition = {};
    }
    Refill();
}

void RecyclingStaggeredGrid::RefreshShownItems() {
    if (!_factory) return;
    _window.Refresh(View());
    PlaceShownItems();
}

Node* RecyclingStaggeredGrid::ShownItem(int index) const {
    auto found = _shown.find(index);
    return found == _shown.end() ? nullptr : found->second.Get();
}

detail::ItemSpan RecyclingStaggeredGrid::View() const {
    const float top = Content().AnchoredPosition.y;
    return {top, top + GetNode().Size().y};
}

void RecyclingStaggeredGrid::Refill() {
    if (!_factory) return;
    _window.Update(View());
    PlaceShownItems();
}

void RecyclingStaggeredGrid::PlaceShownItems() {
    const float width = GetNode().Size().x;
    for (const auto& [index, handle] : _shown) {
        Node* item = handle.Get();
        auto placement = _layout.Placement(index);
        if (!item || !placement) continue;
        item->AnchoredPosition = {_layout.ColumnLeft(placement->Column, width), -placement->Top};
    }
    Content().SizeDelta.y = _layout.ContentHeight(_minContentSize);
}

bool RecyclingStaggeredGrid::CreateItem(int index) {
    // Made again: the old item goes back first, so the factory may well get it again.
    if (_shown.count(index)) RecycleItem(index);
    Node* item = _factory(*this, index);
    if (!item) {
        _layout.Place(index, std::nullopt);
        return false;
    }
    item->SetAnchors({0, 1}, {0, 1});
    item->Pivot = {0, 1};
    detail::StaggeredItemSize size{item->Size().y};
    if (auto padding = _paddingOf.find(item); padding != _paddingOf.end()) size.TopPadding = padding->second;
    _layout.Place(index, size);
    _shown[index] = item->Handle();
    return true;
}

void RecyclingStaggeredGrid::RecycleItem(int index) {
    auto found = _shown.find(index);
    if (found == _shown.end()) return;
    if (Node* item = found->second.Get()) _pool.Give(*item);
    _shown.erase(found);
}

// Again after the scroll area moved the content, so what came into view shows in this frame.
void RecyclingStaggeredGrid::Update(float) { Refill(); }

}  // namespace hp::ui
