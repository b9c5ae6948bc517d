// ScrollRect: a scroll area. Its node is the viewport; the content is a child node that the area moves
// by drags (with a rubber band past the edges), by inertia after a fling, and by code. Each frame it
// reports a changed position through OnValueChanged. Owned by its node; main thread only.
//
// Nesting. Scroll areas inside one another share a drag in two ways:
//  - Routing: an inner area given a drag route decides each drag's direction once, when it begins. A
//    drag mostly across its axis goes to the `across` area (a pager beside the inner grids); any other
//    goes to the `along` area (a vertical main area), which registers this one as its child, or, with no
//    such area, to this area itself. The end of every drag reaches both route targets and this area,
//    then EndDragAction runs.
//  - Hand-over: an area with a registered child (the main area) gives an upward move to the child once
//    it is scrolled to its own end, and a downward move to the child until the child is back at its top;
//    after a fling, velocity passes between the two by the same rule. A child area (m_IsChild) ignores
//    ordinary drag starts; while registered with an active parent it runs its frame only when told to
//    (forceUpdate), which the parent does each frame after its hand-over. Unregistered, it runs its own
//    frames, so that a fling or a rubber band it was left with still settles.
//
//   auto& scroll = viewport.AddComponent<ui::ScrollRect>(ui::ScrollSettings{.Horizontal = false});
//   scroll.SetContent(viewport.AddChild("Content"));
//   scroll.OnValueChanged = [](gfx::Vector2 normalized) { ... };
#pragma once

#include <functional>

#include "platform/gfx/Math.h"
#include "platform/ui/Component.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/Handle.h"
#include "platform/ui/ScrollSettings.h"
#include "platform/ui/detail/ScrollPhysics.h"

namespace hp::ui {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IDragDirectionFilter {
public:
    explicit ScrollRect(Node& node, ScrollSettings settings = {});

    ScrollSettings& Settings() { return _physics.Settings(); }
    const ScrollSettings& Settings() const { return _physics.Settings(); }

    // The content must be a child of this area's node.
    void SetContent(Node& content);
    Node* Content() const { return _content.Get(); }
    Node& Viewport() const { return GetNode(); }

    // The content's anchored position. Set during a drag, the drag carries on from the new position rather
    // than snapping back under the finger, and the move does not count towards the fling's velocity: a
    // gesture layer that zooms about the fingers while it drags the area relies on both.
    gfx::Vector2 ContentPosition() const;
    void SetContentPosition(gfx::Vector2 position);

    gfx::Vector2 Velocity() const { return _physics.Velocity(); }
    void SetVelocity(gfx::Vector2 velocity) { _physics.SetVelocity(velocity); }
    void StopMovement() { _physics.StopMovement(); }
    bool Dragging() const { return _physics.Dragging(); }

    // 0..1 per axis; a vertical 1 is the top (the list's start), 0 its end.
    gfx::Vector2 NormalizedPosition() const;
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(0, value); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(1, value); }

    // Called in the frame's update when the position or the geometry changed, with the normalised position.
    std::function<void(gfx::Vector2)> OnValueChanged;
    // Runs after the end of every drag that this area's pointer handlers received.
    std::function<void()> EndDragAction;
    // Runs at the start of every frame's update, before the content moves, also in a child area that
    // skips its frame: a recycling list measures its items here, so the bounds hold what the view shows.
    std::function<void()> BeforeUpdate;

    // Nesting (see above).
    bool m_IsChild = false;
    bool forceUpdate = false;
    void SetChildScrollRect(ScrollRect* child);
    ScrollRect* ChildScrollRect() const { return m_childScrollRect.Get(); }
    void SetDragRoute(ScrollRect* across, ScrollRect* along);

    // The area's own drag, without routing: what its pointer handlers do when it has no route, and what a
    // parent area or a gesture layer driving the area calls. A forced start works on a child area too.
    void BeginDrag(const PointerEventData& event, bool forced = false);
    void Drag(const PointerEventData& event);
    void EndDrag(const PointerEventData& event);

    void OnInitializePotentialDrag(PointerEventData& event) override;
    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;
    // A routed area takes every drag; one that scrolls along one axis only takes drags mostly along it.
    bool TakesDrag(gfx::Vector2 movement) const override;

    void Update(float frameSeconds) override;
    void OnDisable() override;

private:
    // Where the current drag's moves go: this area's own drag, or one of the route's areas.
    enum class Route { Own, Across, Along };

    // Brings the physics up to date with the nodes, which code may have moved or resized.
    void Sync() const;
    void WriteContent();
    gfx::Vector2 LocalPointer(const PointerEventData& event) const;
    void SetNormalizedPosition(int axis, float value);
    // The registered child, while it is active: a page the pager has recycled scrolls nothing.
    ScrollRect* ActiveChild() const;
    // The hand-over of a drag move between this area and its child; answers whether the child took it.
    bool ChildTakesMove(const PointerEventData& event);
    void HandOverVelocity();

    mutable detail::ScrollPhysics _physics;
    NodeHandle _content;
    Handle<ScrollRect> m_childScrollRect;
    Handle<ScrollRect> _parent;  // the area this one is the registered child of
    bool m_hasChildScrollRect = false;
    gfx::Vector2 m_virtualContentPosition;
    float _dragDirection = 0;  // the sign of the last vertical move of a drag with a child
    Handle<ScrollRect> _across;
    Handle<ScrollRect> _along;
    Route _route = Route::Own;
    bool _notified = false;
    gfx::Vector2 _notifiedPosition;
    detail::ScrollGeometry _notifiedGeometry;
};

}  // namespace hp::ui
