#include "painting/MultiTouchEventController.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "painting/detail/PlaneMath.h"
#include "platform/async/MainLoop.h"

namespace hp::painting {

using detail::Distance;
using detail::Length;
using detail::Midpoint;
using detail::Sub;

MultiTouchEventController::MultiTouchEventController(ui::Node& node)
    : Component(node), _clock(async::MainLoop::Current().GetClock()) {}

void MultiTouchEventController::InitCallbacks(const MultiTouchInitParams& mParams) { _handlers = mParams; }

void MultiTouchEventController::ResetState() {
    _touchInfoList.clear();
    _state = TouchState::Idle;
    _holdTimerStart.reset();
    _mirrorPivot.reset();
}

double MultiTouchEventController::Now() const { return std::chrono::duration<double>(_clock.MonotonicNow()).count(); }

MultiTouchEventController::TouchInfo* MultiTouchEventController::Find(int touchId) {
    auto found = std::find_if(_touchInfoList.begin(), _touchInfoList.end(),
                              [touchId](const TouchInfo& info) { return info.touchId == touchId; });
    return found == _touchInfoList.end() ? nullptr : &*found;
}

void MultiTouchEventController::ClearDragValues() {
    _dragDelta = {};
    _dragDeltaTime = 0;
    _dragAcc = 0;
    _lastDragTime = 0;
}

void MultiTouchEventController::OnPointerDown(ui::PointerEventData& event) {
    _data.currentRaycast = event.PressRaycast;
    const gfx::Vector2 position = event.Position;
    if (_touchInfoList.empty()) {
        _touchInfoList.push_back({event.PointerId, position, position});
        ClearDragValues();
        _data.pStart = position;
        _holdTimerStart = Now();
        // Ctrl is read at the press: a mouse drag that starts with it held pinches until it ends.
        if (SDL_GetModState() & KMOD_CTRL) _mirrorPivot = position;
        return;
    }
    if (_touchInfoList.size() == 1 && !_mirrorPivot) {
        if (Find(event.PointerId)) return;
        TouchInfo& other = _touchInfoList.front();
        other.startPos = other.lastPos;
        _touchInfoList.push_back({event.PointerId, position, position});
        ClearDragValues();
    }
}

void MultiTouchEventController::Update(float) {
    if (!_holdTimerStart || Now() - *_holdTimerStart < kHoldDelay) return;
    _holdTimerStart.reset();
    if (_state != TouchState::Idle) return;
    _state = TouchState::Hold;
    Send(_holdEvent, _handlers.OnHold);
}

void MultiTouchEventController::OnBeginDrag(ui::PointerEventData& event) {
    _data.currentRaycast = event.PressRaycast;
    if (TouchInfo* finger = Find(event.PointerId)) finger->startPos = finger->lastPos = event.Position;
}

void MultiTouchEventController::OnDrag(ui::PointerEventData& event) {
    _data.currentRaycast = event.PressRaycast;
    TouchInfo* finger = Find(event.PointerId);
    if (!finger) return;
    const gfx::Vector2 position = event.Position;
    if (_touchInfoList.size() == 1 && _mirrorPivot) {
        DragMirrored(*finger, position);
    } else if (_touchInfoList.size() == 1) {
        DragOneFinger(*finger, position, event.Delta);
    } else if (_touchInfoList.size() == 2) {
        const TouchInfo& other = &_touchInfoList[0] == finger ? _touchInfoList[1] : _touchInfoList[0];
        DragTwoFingers(*finger, other, position);
    } else {
        finger->lastPos = position;
        return;
    }
    _dragDeltaTime = _clock.FrameDelta();
    _lastDragTime = Now();
    finger->lastPos = position;
}

void MultiTouchEventController::DragOneFinger(TouchInfo& finger, gfx::Vector2 position, gfx::Vector2 movement) {
    _data.pStart = finger.startPos;
    _data.pCurrent = position;
    _data.pDelta = Sub(position, finger.lastPos);
    if (_state == TouchState::Drag) {
        Send(_dragEvent, _handlers.OnDrag);
    } else {
        _state = TouchState::Drag;
        Send(_beginDragEvent, _handlers.OnBeginDrag);
    }
    _dragAcc += Length(movement) - Length(_dragDelta);
    _dragDelta = movement;
}

void MultiTouchEventController::DragTwoFingers(const TouchInfo& finger, const TouchInfo& other, gfx::Vector2 position) {
    _data.pStart = Midpoint(finger.startPos, other.startPos);
    _data.pCurrent = Midpoint(other.lastPos, position);
    _data.pDelta = Sub(_data.pCurrent, Midpoint(finger.lastPos, other.lastPos));
    _data.dStart = Distance(finger.startPos, other.startPos);
    _data.dCurrent = Distance(other.lastPos, position);
    _data.dDelta = _data.dCurrent - Distance(finger.lastPos, other.lastPos);
    AfterPinchStep();
}

// The virtual finger is the mouse mirrored through the pivot, and it moves with the mouse, so the midpoint
// stays on the pivot and only the distance changes.
void MultiTouchEventController::DragMirrored(const TouchInfo& finger, gfx::Vector2 position) {
    const gfx::Vector2 pivot = *_mirrorPivot;
    const auto distance = [pivot](gfx::Vector2 p) { return std::max(2 * Distance(p, pivot), kMirrorMinDistance); };
    _data.pStart = pivot;
    _data.pCurrent = pivot;
    _data.pDelta = {};
    _data.dStart = distance(finger.startPos);
    _data.dCurrent = distance(position);
    _data.dDelta = _data.dCurrent - distance(finger.lastPos);
    AfterPinchStep();
}

void MultiTouchEventController::AfterPinchStep() {
    if (_state == TouchState::Pinch) {
        Send(_pinchEvent, _handlers.OnPinch);
    } else {
        _pinchPosCursor = _data.pStart;
        _pinchDistCursor = _data.dStart;
        _state = TouchState::Pinch;
        Send(_beginPinchEvent, _handlers.OnBeginPinch);
    }
    _dragAcc += Length(_data.pDelta) - Length(_dragDelta);
    _dragDelta = _data.pDelta;
}

void MultiTouchEventController::OnPointerUp(ui::PointerEventData& event) {
    _data.currentRaycast = event.PressRaycast;
    TouchInfo* finger = Find(event.PointerId);
    if (!finger) return;
    const gfx::Vector2 position = event.Position;
    if (_touchInfoList.size() == 2) {
        TouchInfo& other = &_touchInfoList[0] == finger ? _touchInfoList[1] : _touchInfoList[0];
        other.startPos = other.lastPos;
        if (_state == TouchState::Pinch) {
            _data.pStart = other.lastPos;
            _data.pDelta = {};
            Send(_endPinchEvent, _handlers.OnEndPinch);
            _state = TouchState::Drag;
        }
    } else if (_touchInfoList.size() == 1) {
        if (_mirrorPivot && _state == TouchState::Pinch) {
            // The virtual finger lifts first; the mouse then ends as a drag that leaves no glide.
            _data.pStart = position;
            _data.pDelta = {};
            Send(_endPinchEvent, _handlers.OnEndPinch);
            _state = TouchState::Drag;
        }
        ReleaseLastFinger(position);
    }
    std::erase_if(_touchInfoList, [id = event.PointerId](const TouchInfo& info) { return info.touchId == id; });
}

void MultiTouchEventController::ReleaseLastFinger(gfx::Vector2 position) {
    _holdTimerStart.reset();
    _mirrorPivot.reset();
    if (_state == TouchState::Idle) {
        // Lifted before the hold delay: the hold is reported now.
        _data.pStart = position;
        Send(_holdEvent, _handlers.OnHold);
    }
    if (_state == TouchState::Drag) {
        const bool swipe = _dragAcc > 0 && Length(_dragDelta) > swipeDeltaThreshold &&
                           Now() - _lastDragTime < swipeReleaseTimeThreshold;
        _data.pStart = position;
        if (swipe) {
            _data.pDelta = detail::Scale(_dragDelta, 1 / _dragDeltaTime);
            Send(_swipeEvent, _handlers.OnSwipe);
        } else {
            Send(_endDragEvent, _handlers.OnEndDrag);
            Send(_releaseEvent, _handlers.OnRelease);
        }
    } else {
        _data.pStart = position;
        Send(_releaseEvent, _handlers.OnRelease);
    }
    if (_state == TouchState::Idle || _state == TouchState::Hold) {
        _data.pStart = position;
        Send(_clickEvent, _handlers.OnClick);
    }
    _state = TouchState::Idle;
}

}  // namespace hp::painting
