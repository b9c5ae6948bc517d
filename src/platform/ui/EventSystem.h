// EventSystem: routes the Application's pointer events to the UI — each pointer's press, release, click
// and drag, and each wheel turn, to the topmost raycast target of the canvases it serves (highest sort
// order first) and the handlers in its parent chain, as EventInterfaces.h describes — and holds the
// keyboard focus for text entry. Pointers are independent: two fingers make two presses or two drags.
// Owned by the UI host (or a test), which subscribes it to the Application's pointers and wheels; the
// canvases must outlive it or be removed. Main thread only.
//
// The drag threshold is in screen pixels, like the pointer positions and deltas the handlers see, so a
// gesture layer working in pixels compares like with like.
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "platform/app/PointerEvent.h"
#include "platform/app/WheelEvent.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/Handle.h"

namespace hp::ui {

class Canvas;

class EventSystem final : public application::PointerListener, public application::WheelListener {
public:
    static constexpr float kDefaultDragThreshold = 10;

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels; }

    void OnPointerEvent(const application::PointerEvent& event) override;
    void OnWheelEvent(const application::WheelEvent& event) override;
    // Ends every pointer without a click, as a lost focus does.
    void CancelAll(double time);

    // The topmost raycast target at a screen point over every canvas.
    RaycastResult Raycast(gfx::Vector2 pixels) const;
    // The state of a pointer that is down, or null.
    const PointerEventData* Pointer(int id) const;

    // Keyboard focus: a node with an ITextInputHandler, or null.
    Node* Focused() const { return _focused.Get(); }
    void SetFocus(Node* node);
    void SendText(std::string_view utf8);
    void SendEditKey(EditKey key);

private:
    struct PointerState {
        PointerEventData data;
        NodeHandle pressTarget;  // what the press raycast hit
        NodeHandle current;      // what the latest raycast hit
        NodeHandle press;
        NodeHandle drag;
    };

    void Down(const application::PointerEvent& event);
    void Move(PointerState& state);
    void Release(PointerState& state, bool cancelled);
    // Copies the handles into the event data's pointers (null for nodes gone since).
    static void Sync(PointerState& state);

    std::vector<Canvas*> _canvases;
    std::map<int, PointerState> _pointers;
    float _dragThreshold = kDefaultDragThreshold;
    NodeHandle _focused;
};

}  // namespace hp::ui
