// MultiTouchEventController: the painting canvas's gesture recognizer. It takes the UI toolkit's pointer
// events for its node (down, up, and the drags the toolkit reports past its drag threshold) and turns one or
// two fingers into ten gestures: click, hold, release, begin drag, drag, end drag, swipe, begin pinch,
// pinch and end pinch. On a desktop a left drag with Ctrl held is a pinch about the point where the drag
// started, as if a second finger moved opposite the mouse. A component on the node that catches the
// canvas's touches (a raycast target over the whole view); its one client, the viewport, registers its
// handlers once. Main thread only.
//
// Every gesture is reported through one shared record, refilled for each event: a handler reads it during
// the call and keeps neither the event nor the record.
//
//   auto& touches = surface.AddComponent<MultiTouchEventController>();
//   touches.InitCallbacks({.OnClick = [](MultiTouchClick& e) { Tap(e.data->pStart); }});
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/async/Clock.h"
#include "platform/gfx/Math.h"
#include "platform/ui/Component.h"
#include "platform/ui/EventInterfaces.h"

namespace hp::painting {

enum class TouchState { Idle = 0, Hold = 1, Drag = 2, Pinch = 3 };

// Screen pixels, origin at the bottom left.
struct MultiTouchEventData {
    gfx::Vector2 pStart;               // where the gesture started, or where the finger lifted
    gfx::Vector2 pCurrent;             // the finger now; for two fingers their midpoint
    gfx::Vector2 pDelta;               // movement since the previous event; for a swipe the velocity, pixels per second
    float dStart = 0;                  // distance between the two fingers' start points
    float dCurrent = 0;                // distance between the two fingers now
    float dDelta = 0;                  // change of that distance since the previous event
    ui::RaycastResult currentRaycast;  // the pointer's press raycast
};

struct MultiTouchEvent {
    MultiTouchEventData* data = nullptr;
};
struct MultiTouchClick : MultiTouchEvent {};
struct MultiTouchDrag : MultiTouchEvent {};
struct MultiTouchBeginDrag : MultiTouchEvent {};
struct MultiTouchEndDrag : MultiTouchEvent {};
struct MultiTouchPinch : MultiTouchEvent {};
struct MultiTouchBeginPinch : MultiTouchEvent {};
struct MultiTouchEndPinch : MultiTouchEvent {};
struct MultiTouchSwipe : MultiTouchEvent {};
struct MultiTouchHold : MultiTouchEvent {};
struct MultiTouchRelease : MultiTouchEvent {};

// One optional handler per gesture; a gesture without one is dropped.
struct MultiTouchInitParams {
    std::function<void(MultiTouchClick&)> OnClick;
    std::function<void(MultiTouchDrag&)> OnDrag;
    std::function<void(MultiTouchBeginDrag&)> OnBeginDrag;
    std::function<void(MultiTouchEndDrag&)> OnEndDrag;
    std::function<void(MultiTouchPinch&)> OnPinch;
    std::function<void(MultiTouchBeginPinch&)> OnBeginPinch;
    std::function<void(MultiTouchEndPinch&)> OnEndPinch;
    std::function<void(MultiTouchSwipe&)> OnSwipe;
    std::function<void(MultiTouchHold&)> OnHold;
    std::function<void(MultiTouchRelease&)> OnRelease;
};

class MultiTouchEventController : public ui::Component,
                                  public ui::IPointerDownHandler,
                                  public ui::IPointerUpHandler,
                                  public ui::IBeginDragHandler,
                                  public ui::IDragHandler {
public:
    // A finger that is being tracked.
    struct TouchInfo {
        int touchId = 0;
        gfx::Vector2 startPos;
        gfx::Vector2 lastPos;
    };

    // A fast flick: the last movement longer than this many pixels...
    static constexpr float swipeDeltaThreshold = 5;
    // ...and the finger lifted within this many seconds of it.
    static constexpr float swipeReleaseTimeThreshold = 0.1f;
    // A finger that stays down this long without moving is held.
    static constexpr double kHoldDelay = 0.033;
    // The Ctrl drag's virtual finger stays at least this far from the mouse, so that passing over the
    // pinch's centre cannot make the distance, and with it the zoom, zero.
    static constexpr float kMirrorMinDistance = 20;

    // Time comes from the main loop's clock, which must outlive the component.
    explicit MultiTouchEventController(ui::Node& node);

    void InitCallbacks(const MultiTouchInitParams& mParams);
    // Forgets every finger (and a hold that was about to be reported).
    void ResetState();

    TouchState State() const { return _state; }
    const std::vector<TouchInfo>& TouchInfoList() const { return _touchInfoList; }

    void OnPointerDown(ui::PointerEventData& event) override;
    void OnPointerUp(ui::PointerEventData& event) override;
    // The toolkit follows every begin drag with a drag of the same movement, which does the drag handling.
    void OnBeginDrag(ui::PointerEventData& event) override;
    void OnDrag(ui::PointerEventData& event) override;
    // Runs the hold timer.
    void Update(float frameSeconds) override;

private:
    TouchInfo* Find(int touchId);
    void ClearDragValues();
    void DragOneFinger(TouchInfo& finger, gfx::Vector2 position, gfx::Vector2 movement);
    void DragTwoFingers(const TouchInfo& finger, const TouchInfo& other, gfx::Vector2 position);
    void DragMirrored(const TouchInfo& finger, gfx::Vector2 position);
    void AfterPinchStep();
    void ReleaseLastFinger(gfx::Vector2 position);
    double Now() const;

    template <typename Event>
    void Send(Event& event, const std::function<void(Event&)>& handler) {
        event.data = &_data;
        if (handler) handler(event);
    }

    async::Clock& _clock;
    std::vector<TouchInfo> _touchInfoList;
    gfx::Vector2 _dragDelta;
    float _dragDeltaTime = 0;
    float _dragAcc = 0;
    double _lastDragTime = 0;
    MultiTouchEventData _data;
    TouchState _state = TouchState::Idle;
    std::optional<double> _holdTimerStart;
    gfx::Vector2 _pinchPosCursor;
    float _pinchDistCursor = 0;
    // Where a Ctrl drag pinches about: the press point; none for an ordinary touch.
    std::optional<gfx::Vector2> _mirrorPivot;

    MultiTouchClick _clickEvent;
    MultiTouchDrag _dragEvent;
    MultiTouchBeginDrag _beginDragEvent;
    MultiTouchEndDrag _endDragEvent;
    MultiTouchPinch _pinchEvent;
    MultiTouchBeginPinch _beginPinchEvent;
    MultiTouchEndPinch _endPinchEvent;
    MultiTouchSwipe _swipeEvent;
    MultiTouchHold _holdEvent;
    MultiTouchRelease _releaseEvent;
    MultiTouchInitParams _handlers;
};

}  // namespace hp::painting
