// The pointer handler interfaces of the UI and the event data they receive. Components implement them;
// the EventSystem finds, for each pointer, the nearest node in the raycast target's parent chain that has
// a component with the interface and calls every such component of that node. Main thread only.
//
// A press goes to the nearest node with an IPointerDownHandler (or, when there is none, with an
// IPointerClickHandler); it gets OnPointerUp when the pointer lifts, and OnPointerClick when the pointer
// lifts over it and no drag began. A drag begins once the pointer has moved `EventSystem::DragThreshold()`
// pixels from where it went down; it goes to the nearest node with an IBeginDragHandler that takes a drag
// along the movement so far (IDragDirectionFilter), so an inner scroll area hands drags across its axis to
// an outer one. A drag that begins cancels the press: the pressed node gets OnPointerUp and no click.
//
// A mouse wheel turn goes to the nearest node, from the topmost raycast target under the pointer up, with an
// IWheelHandler; no pointer needs to be down.
//
// Text entry: the node the player last pressed that has an ITextInputHandler holds the keyboard focus;
// typed text and editing keys go to it until a press lands elsewhere.
#pragma once

#include <string_view>

#include "platform/gfx/Math.h"

namespace hp::ui {

class Node;

struct RaycastResult {
    Node* Target = nullptr;  // the topmost raycast target under the pointer; null over nothing
    gfx::Vector2 ScreenPosition;
    bool IsValid() const { return Target != nullptr; }
};

// One pointer's state, reused from its press to its release. The node pointers stay valid for the call
// they are passed to; a handler keeps a NodeHandle, never a pointer, beyond it. Code may also build one
// and call a handler directly (a gesture layer driving a scroll area does).
struct PointerEventData {
    int PointerId = 0;
    gfx::Vector2 Position;       // pixels, origin at the bottom left of the screen
    gfx::Vector2 Delta;          // pixels since this pointer's previous event
    gfx::Vector2 PressPosition;  // pixels, where the pointer went down
    double Time = 0;             // seconds of the application's monotonic clock
    double PressTime = 0;
    RaycastResult PressRaycast;    // taken when the pointer went down
    RaycastResult CurrentRaycast;  // taken at this event
    Node* PointerPress = nullptr;  // the node that took the press, if any
    Node* PointerDrag = nullptr;   // the node that takes (or would take) the drag, if any
    bool Dragging = false;
    bool EligibleForClick = false;
    // Set by a handler to tell the caller that it acted on the event.
    bool Used = false;
    void Use() { Used = true; }
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& event) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& event) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& event) = 0;
};

// Called on the would-be drag target at the press, before any movement: a scroll area stops its inertia.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& event) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& event) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& event) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& event) = 0;
};

// Asked when a drag begins, with the movement from the press position (pixels): a node whose begin-drag
// components all answer false is passed over, and the drag goes to the next ancestor that takes it. A
// component without this interface takes every drag.
class IDragDirectionFilter {
public:
    virtual ~IDragDirectionFilter() = default;
    virtual bool TakesDrag(gfx::Vector2 movement) const = 0;
};

struct WheelEventData {
    gfx::Vector2 Position;  // the pointer, pixels, origin at the bottom left of the screen
    // Notches turned, fractional on touchpads: y > 0 away from the user (the wheel turned up), x > 0 right.
    gfx::Vector2 Notches;
    double Time = 0;  // seconds of the application's monotonic clock
    RaycastResult Raycast;
};

class IWheelHandler {
public:
    virtual ~IWheelHandler() = default;
    virtual void OnWheel(WheelEventData& event) = 0;
};

enum class EditKey { Backspace, Submit, Copy, Paste };

class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    virtual void OnFocusChanged(bool focused) = 0;
    virtual void OnTextInput(std::string_view utf8) = 0;
    virtual void OnEditKey(EditKey key) = 0;
};

}  // namespace hp::ui
