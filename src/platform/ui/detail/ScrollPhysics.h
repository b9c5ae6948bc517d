// ScrollPhysics: the motion of a scroll area's content, free of any node: dragging with a rubber band
// past the edges, the velocity a drag leaves behind, inertia that decays by the deceleration rate, the
// spring back into bounds, and the normalised position. Owned by one ScrollRect, which feeds it the
// view's and the content's rectangles; main thread only.
//
// Positions are the content's anchored position; rectangles are in the view's space. Axis 0 is x, 1 is y.
#pragma once

#include "platform/gfx/Math.h"
#include "platform/ui/ScrollSettings.h"

namespace hp::ui::detail {

struct ScrollGeometry {
    gfx::Vector2 ViewMin, ViewMax;
    // The content's rectangle as it would be with the content at position (0, 0).
    gfx::Vector2 ContentMin, ContentMax;
    // Where a content shorter than the view sits in it: (0, 1) keeps it at the top left.
    gfx::Vector2 ContentPivot{0, 1};
};

class ScrollPhysics {
public:
    explicit ScrollPhysics(ScrollSettings settings = {}) : _settings(settings) {}

    ScrollSettings& Settings() { return _settings; }
    const ScrollSettings& Settings() const { return _settings; }

    void SetGeometry(const ScrollGeometry& geometry) { _geometry = geometry; }
    const ScrollGeometry& Geometry() const { return _geometry; }

    gfx::Vector2 Position() const { return _position; }
    // Moves the content as code does: at once, on both axes, with no velocity.
    void SetPosition(gfx::Vector2 position) { _position = position; }
    // Moves the content by code while a drag may be going on: the drag carries on from the new place (the
    // finger keeps its hold on the content where it now is), and the move is not part of the velocity the
    // drag measures.
    void Shift(gfx::Vector2 delta);

    gfx::Vector2 Velocity() const { return _velocity; }
    void SetVelocity(gfx::Vector2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = {}; }

    bool Dragging() const { return _dragging; }
    // The pointer in the view's space. A drag moves the content with the pointer from where both were
    // when it began.
    void BeginDrag(gfx::Vector2 pointer);
    void Drag(gfx::Vector2 pointer);
    void EndDrag() { _dragging = false; }
    // Where the drag would put the content for this pointer, before any rubber band or clamping.
    gfx::Vector2 DragTarget(gfx::Vector2 pointer) const {
        return {_contentStart.x + pointer.x - _pointerStart.x, _contentStart.y + pointer.y - _pointerStart.y};
    }

    // One frame of `deltaTime` seconds: while dragging, the velocity follows the content's movement;
    // otherwise inertia and the spring move the content. Answers whether the content moved.
    bool Update(float deltaTime);

    // 0 when the view shows the content's left (or bottom) end, 1 at its right (or top) end, so a vertical
    // list at its top answers 1. A content no longer than the view answers 1 when it sits past the view's
    // low edge, else 0.
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float value);
    gfx::Vector2 NormalizedPosition() const { return {NormalizedPosition(0), NormalizedPosition(1)}; }

    // The move that would bring the content back inside its bounds if it moved by `delta` first; zero
    // inside the bounds, on a disabled axis, and for unrestricted movement.
    gfx::Vector2 Offset(gfx::Vector2 delta = {}) const;

private:
    // The content's rectangle at the current position, widened to the view where it is shorter.
    void ContentBounds(gfx::Vector2& min, gfx::Vector2& max) const;

    bool AxisEnabled(int axis) const { return axis == 0 ? _settings.Horizontal : _settings.Vertical; }

    ScrollSettings _settings;
    ScrollGeometry _geometry;
    gfx::Vector2 _position;
    gfx::Vector2 _velocity;
    gfx::Vector2 _previousPosition;  // at the end of the previous frame
    gfx::Vector2 _pointerStart;
    gfx::Vector2 _contentStart;
    bool _dragging = false;
};

}  // namespace hp::ui::detail
