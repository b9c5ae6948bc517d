#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/Assert.h"
#include "platform/ui/Node.h"

namespace hp::ui {
namespace {

// How close to its end (or top) an area must be for a move or a fling to pass to the other area.
constexpr float kMoveAtEnd = 0.000001f;
constexpr float kMoveAtTop = 0.999999f;
constexpr float kFlingAtEnd = 0.00001f;
constexpr float kFlingAtTop = 0.99999f;

bool SameGeometry(const detail::ScrollGeometry& a, const detail::ScrollGeometry& b) {
    return a.ViewMin == b.ViewMin && a.ViewMax == b.ViewMax && a.ContentMin == b.ContentMin &&
           a.ContentMax == b.ContentMax && a.ContentPivot == b.ContentPivot;
}

}  // namespace

ScrollRect::ScrollRect(Node& node, ScrollSettings settings) : Component(node), _physics(settings) {}

void ScrollRect::SetContent(Node& content) {
    HP_ASSERT(content.Parent() == &GetNode(), "make the content a child of the scroll area's node");
    _content = content.Handle();
}

void ScrollRect::Sync() const {
    const Node* content = _content.Get();
    if (!content) return;
    const Rect view = GetNode().LocalRect();
    const Rect placed = content->LocalToParent().Apply(content->LocalRect());
    const gfx::Vector2 at = content->AnchoredPosition;
    detail::ScrollGeometry geometry;
    geometry.ViewMin = view.Min();
    geometry.ViewMax = view.Max();
    geometry.ContentMin = {placed.X - at.x, placed.Y - at.y};
    geometry.ContentMax = {placed.X + placed.Width - at.x, placed.Y + placed.Height - at.y};
    geometry.ContentPivot = content->Pivot;
    _physics.SetGeometry(geometry);
    _physics.SetPosition(at);
}

void ScrollRect::WriteContent() {
    if (Node* content = _content.Get()) content->AnchoredPosition = _physics.Position();
}

gfx::Vector2 ScrollRect::ContentPosition() const {
    const Node* content = _content.Get();
    return content ? content->AnchoredPosition : gfx::Vector2{};
}

void ScrollRect::SetContentPosition(gfx::Vector2 position) {
    if (!_content.Get()) return;
    Sync();
    const gfx::Vector2 at = _physics.Position();
    _physics.Shift({position.x - at.x, position.y - at.y});
    WriteContent();
}

gfx::Vector2 ScrollRect::NormalizedPosition() const {
    if (!_content.Get()) return {};
    Sync();
    return _physics.NormalizedPosition();
}

void ScrollRect::SetNormalizedPosition(int axis, float value) {
    if (!_content.Get()) return;
    Sync();
    _physics.SetNormalizedPosition(axis, value);
    WriteContent();
}

gfx::Vector2 ScrollRect::LocalPointer(const PointerEventData& event) const {
    return GetNode().ScreenToLocalPoint(event.Position);
}

void ScrollRect::SetChildScrollRect(ScrollRect* child) {
    ScrollRect* previous = m_childScrollRect.Get();
    if (previous == child) return;
    if (previous && previous->_parent.Get() == this) previous->_parent.Reset();
    m_childScrollRect = Handle<ScrollRect>(child);
    if (child) child->_parent = Handle<ScrollRect>(this);
}

ScrollRect* ScrollRect::ActiveChild() const {
    ScrollRect* child = m_childScrollRect.Get();
    return child && child->IsActiveAndEnabled() ? child : nullptr;
}

void ScrollRect::SetDragRoute(ScrollRect* across, ScrollRect* along) {
    _across = Handle<ScrollRect>(across);
    _along = Handle<ScrollRect>(along);
}

void ScrollRect::BeginDrag(const PointerEventData& event, bool forced) {
    if (!IsActiveAndEnabled() || !_content.Get()) return;
    if (m_IsChild && !forced) return;
    Sync();
    _physics.BeginDrag(LocalPointer(event));
    m_virtualContentPosition = _physics.Position();
    _dragDirection = 0;
    m_hasChildScrollRect = m_childScrollRect.Get() != nullptr;
}

void ScrollRect::Drag(const PointerEventData& event) {
    if (!_physics.Dragging() || !IsActiveAndEnabled()) return;
    Sync();
    if (m_hasChildScrollRect && ChildTakesMove(event)) return;
    _physics.Drag(LocalPointer(event));
    WriteContent();
}

bool ScrollRect::ChildTakesMove(const PointerEventData& event) {
    ScrollRect* child = ActiveChild();
    if (!child) return false;
    // The direction is that of the last move that went up or down; a move straight across keeps it.
    const gfx::Vector2 position = _physics.DragTarget(LocalPointer(event));
    const float change = position.y - m_virtualContentPosition.y;
    if (change != 0) {
        _dragDirection = change > 0 ? 1.0f : -1.0f;
        m_virtualContentPosition = position;
    }
    const bool childTakes = (_dragDirection > 0 && _physics.NormalizedPosition(1) <= kMoveAtEnd) ||
                            (_dragDirection < 0 && child->VerticalNormalizedPosition() < kMoveAtTop);
    if (childTakes) {
        if (!child->Dragging()) child->BeginDrag(event, true);
        child->Drag(event);
        return true;
    }
    if (child->Dragging()) {
        // This area moves on from where the finger is now, not from where its own drag began.
        BeginDrag(event, true);
        child->EndDrag(event);
    }
    return false;
}

void ScrollRect::EndDrag(const PointerEventData& event) {
    if (!_physics.Dragging()) return;
    _physics.EndDrag();
    ScrollRect* child = ActiveChild();
    if (m_hasChildScrollRect && child && child->Dragging()) child->EndDrag(event);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // A finger on the screen stops every area that would share its drag.
    StopMovement();
    if (ScrollRect* across = _across.Get()) across->StopMovement();
    if (ScrollRect* along = _along.Get()) along->StopMovement();
}

void ScrollRect::OnBeginDrag(PointerEventData& event) {
    ScrollRect* across = _across.Get();
    ScrollRect* along = _along.Get();
    _route = Route::Own;
    if (!across && !along) {
        BeginDrag(event);
        return;
    }
    const gfx::Vector2 movement{event.Position.x - event.PressPosition.x, event.Position.y - event.PressPosition.y};
    if (across && std::abs(movement.x) > std::abs(movement.y)) {
        _route = Route::Across;
        across->BeginDrag(event);
    } else if (along) {
        _route = Route::Along;
        along->SetChildScrollRect(this);
        along->BeginDrag(event);
    } else {
        BeginDrag(event, true);
    }
}

void ScrollRect::OnDrag(PointerEventData& event) {
    switch (_route) {
        case Route::Across:
            if (ScrollRect* across = _across.Get()) across->Drag(event);
            break;
        case Route::Along:
            if (ScrollRect* along = _along.Get()) along->Drag(event);
            break;
        case Route::Own: Drag(event); break;
    }
}

void ScrollRect::OnEndDrag(PointerEventData& event) {
    if (ScrollRect* along = _along.Get()) along->EndDrag(event);
    if (ScrollRect* across = _across.Get()) across->EndDrag(event);
    EndDrag(event);
    _route = Route::Own;
    // A copy, since the action may replace itself.
    if (auto action = EndDragAction) action();
}

bool ScrollRect::TakesDrag(gfx::Vector2 movement) const {
    if (_across.Get() || _along.Get()) return true;
    const ScrollSettings& settings = Settings();
    if (settings.Horizontal && !settings.Vertical) return std::abs(movement.x) > std::abs(movement.y);
    if (settings.Vertical && !settings.Horizontal) return std::abs(movement.y) >= std::abs(movement.x);
    return true;
}

void ScrollRect::HandOverVelocity() {
    ScrollRect* child = ActiveChild();
    const float velocity = _physics.Velocity().y;
    if (velocity > 0 &&
        (_physics.NormalizedPosition(1) <= kFlingAtEnd || child->VerticalNormalizedPosition() < kFlingAtTop)) {
        child->SetVelocity({child->Velocity().x, velocity});
        _physics.SetVelocity({_physics.Velocity().x, 0});
    }
    const float childVelocity = child->Velocity().y;
    if (childVelocity < 0 && child->VerticalNormalizedPosition() > kFlingAtTop) {
        _physics.SetVelocity({_physics.Velocity().x, childVelocity});
        child->SetVelocity({child->Velocity().x, 0});
    }
}

void ScrollRect::Update(float frameSeconds) {
    if (auto before = BeforeUpdate) before();
    const ScrollRect* parent = _parent.Get();
    if (m_IsChild && !forceUpdate && parent && parent->IsActiveAndEnabled()) return;
    forceUpdate = false;
    if (!_content.Get()) return;
    Sync();
    ScrollRect* child = ActiveChild();
    if (child && !_physics.Dragging()) HandOverVelocity();
    if (_physics.Update(frameSeconds)) WriteContent();
    const bool changed =
        !_notified || _physics.Position() != _notifiedPosition || !SameGeometry(_physics.Geometry(), _notifiedGeometry);
    if (changed) {
        _notified = true;
        _notifiedPosition = _physics.Position();
        _notifiedGeometry = _physics.Geometry();
        if (auto listener = OnValueChanged) listener(_physics.NormalizedPosition());
    }
    // The child's frame runs after this one's hand-over, which is why the child waits for it.
    if (child) child->forceUpdate = true;
}

void ScrollRect::OnDisable() {
    _physics.EndDrag();
    _physics.StopMovement();
    _route = Route::Own;
}

}  // namespace hp::ui
