#include "platform/ui/RecyclingList.h"

#include "platform/Assert.h"
#include "platform/ui/Node.h"

namespace hp::ui {

std::optional<detail::ItemSpan> RecyclingList::Pages::Span(int index) const {
    const float start = static_cast<float>(index) * length;
    return detail::ItemSpan{start, start + length};
}

RecyclingList::RecyclingList(Node& node)
    : Component(node),
      _scroll(&node.AddComponent<ScrollRect>(ScrollSettings{.Horizontal = true, .Vertical = false})),
      _window(_pages, RecyclingListSettings{}.Distances,
              {[this](int index) { return CreatePage(index); }, [this](int index) { RecyclePage(index); }}) {
    Node& content = node.AddChild("Content");
    content.SetAnchors({0, 0}, {0, 1});
    content.Pivot = {0, 0.5f};
    content.AnchoredPosition = {};
    content.SizeDelta = {};
    _content = content.Handle();
    _scroll->SetContent(content);
    // The content's length follows the view's width before the scroll area checks its bounds.
    _scroll->BeforeUpdate = [this] { Measure(); };
}

void RecyclingList::RegisterTemplate(std::string name, detail::ScrollItemPool::Builder build) {
    _pool.RegisterTemplate(std::move(name), std::move(build));
}

Node& RecyclingList::NewItem(std::string_view templateName) { return _pool.Take(templateName, Content()); }

void RecyclingList::Init(int count, ItemFactory factory, RecyclingListSettings settings) {
    HP_ASSERT(factory, "give the pager a factory that makes its pages");
    _window.RecycleAll();
    _factory = std::move(factory);
    _window.SetDistances(settings.Distances);
    _snap.Settings().SpeedThreshold = settings.SnapSpeedThreshold;
    _snap.Settings().SmoothTime = settings.SmoothTime;
    _snap.Settings().MaxSpeed = settings.MaxSnapSpeed;
    _snap.Cancel();
    _window.SetItemCount(count, true);
    _scroll->StopMovement();
    Content().AnchoredPosition = {};
    Measure();
    Refill();
}

void RecyclingList::Measure() {
    const float length = GetNode().Size().x;
    _pages.count = _window.ItemCount();
    _pages.length = length;
    _snap.SetPages(_pages.count, length);
    Content().SizeDelta = {static_cast<float>(_pages.count) * length, 0};
}

void RecyclingList::JumpTo(int index, float offset) {
    Measure();
    _snap.Cancel();
    _scroll->StopMovement();
    Content().AnchoredPosition.x = -(_snap.OffsetOf(index) + offset);
    Refill();
}

void RecyclingList::SnapTo(int index, float maxSpeed) {
    _scroll->StopMovement();
    _snap.SnapTo(index, maxSpeed);
}

Node* RecyclingList::ShownItem(int index) const {
    auto found = _shown.find(index);
    return found == _shown.end() ? nullptr : found->second.Get();
}

void RecyclingList::Refill() {
    if (!_factory) return;
    const float start = Offset();
    _window.Update({start, start + _pages.length});
}

bool RecyclingList::CreatePage(int index) {
    if (_shown.count(index)) RecyclePage(index);
    Node* item = _factory(*this, index);
    if (!item) return false;
    item->AnchorMin.x = 0;
    item->AnchorMax.x = 0;
    item->Pivot.x = 0;
    item->AnchoredPosition.x = _snap.OffsetOf(index);
    _shown[index] = item->Handle();
    return true;
}

void RecyclingList::RecyclePage(int index) {
    auto found = _shown.find(index);
    if (found == _shown.end()) return;
    if (Node* item = found->second.Get()) _pool.Give(*item);
    _shown.erase(found);
}

void RecyclingList::Update(float frameSeconds) {
    if (!_factory) return;
    Measure();
    const gfx::Vector2 velocity = _scroll->Velocity();
    const auto step = _snap.Update(Offset(), -velocity.x, _scroll->Dragging(), frameSeconds);
    if (step.Offset) {
        Content().AnchoredPosition.x = -*step.Offset;
        _scroll->SetVelocity({0, velocity.y});
    }
    Refill();
    // Listeners last: they may jump or snap the pager again.
    if (step.NearestChanged && OnSnapNearestChanged) {
        auto listener = OnSnapNearestChanged;
        listener(*this, *step.NearestChanged);
    }
    if (step.Finished && OnSnapFinished) {
        auto listener = OnSnapFinished;
        listener(*this, *step.Finished);
    }
}

}  // namespace hp::ui
