#include "painting/GamingScrollController.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "app/DebugLogger.h"
#include "painting/detail/PlaneMath.h"
#include "platform/Assert.h"
#include "platform/async/Lifetime.h"
#include "platform/async/MainLoop.h"
#include "platform/tween/SmoothDamp.h"
#include "platform/ui/Node.h"

namespace hp::painting {

using detail::Add;
using detail::Distance;
using detail::Sub;

namespace {

// The scale revision after a pinch.
constexpr float kRevisionSmoothTime = 0.1f;
constexpr float kRevisionMaxSpeed = 10000;
constexpr float kRevisionDone = 0.001f;
// The focus and reset glide.
constexpr float kResetSmoothTime = 0.05f;
constexpr float kResetMaxScaleSpeed = 3000;
constexpr float kResetMaxPositionSpeed = 90000;
constexpr float kResetScaleDone = 0.001f;
constexpr float kResetPositionDone = 0.01f;
// Below this speed on both axes (view units per second) a swipe's glide has ended.
constexpr float kInertiaEnd = 5;
// Share of the default scale that a finished picture leaves the painting at.
constexpr float kExitScaleCompleted = 0.8f;

}  // namespace

GamingScrollController::GamingScrollController(ui::Node& node, ui::ScrollRect& scrollRect,
                                               ui::Node& renderTargetTransform, MultiTouchEventController& controller)
    : Component(node),
      _scrollRect(scrollRect),
      _renderTargetTransform(renderTargetTransform),
      _clock(async::MainLoop::Current().GetClock()) {
    HP_ASSERT(scrollRect.Content() && renderTargetTransform.IsDescendantOf(*scrollRect.Content()),
              "set the scroll area's content first and put the canvas rectangle inside it");
    _pointerEvent.PointerId = -1;
    // The recognizer may outlive this component in some layout; a handler then does nothing.
    const ui::Handle<GamingScrollController> self(*this);
    const auto forward = [self](void (GamingScrollController::*handler)(const MultiTouchEventData&)) {
        return [self, handler](auto& event) {
            if (GamingScrollController* alive = self.Get()) (alive->*handler)(*event.data);
        };
    };
    MultiTouchInitParams params;
    params.OnBeginDrag = forward(&GamingScrollController::OnBeginDrag);
    params.OnDrag = forward(&GamingScrollController::OnDrag);
    params.OnEndDrag = [self](MultiTouchEndDrag&) {
        if (GamingScrollController* alive = self.Get()) alive->ReportTranslationEnd();
    };
    params.OnBeginPinch = forward(&GamingScrollController::OnBeginPinch);
    params.OnPinch = forward(&GamingScrollController::OnPinch);
    params.OnEndPinch = forward(&GamingScrollController::OnEndPinch);
    params.OnClick = forward(&GamingScrollController::OnClick);
    params.OnSwipe = forward(&GamingScrollController::OnSwipe);
    params.OnHold = forward(&GamingScrollController::OnHold);
    params.OnRelease = forward(&GamingScrollController::OnRelease);
    controller.InitCallbacks(params);
}

void GamingScrollController::Init(float minZoomScale, float maxZoomScale, gfx::Vector2 centerOffset,
                                  gfx::Vector2 screenSize, const GamingScrollCallbackParams& gParams, float scale) {
    _minScale = minZoomScale;
    _maxScale = maxZoomScale;
    _viewCenterOffset = centerOffset;
    _screenSize = screenSize;
    _callbacks = gParams;
    _scaleDefault = scale;
}

double GamingScrollController::Now() const { return std::chrono::duration<double>(_clock.MonotonicNow()).count(); }

gfx::Vector2 GamingScrollController::ContentScale() const { return _scrollRect.Content()->LocalScale; }

void GamingScrollController::SetContentScale(float scale) { _scrollRect.Content()->LocalScale = {scale, scale}; }

float GamingScrollController::GetNormalizedScale() const {
    const float normalized = (ContentScale().x / _scaleDefault - _minScale) / (_maxScale / _scaleDefault - _minScale);
    return std::clamp(normalized, 0.0f, 1.0f);
}

gfx::Vector2 GamingScrollController::CanvasToView(gfx::Vector2 canvasLocal) const {
    return _scrollRect.Viewport().CanvasToLocalPoint(_renderTargetTransform.LocalToCanvasPoint(canvasLocal));
}

std::optional<gfx::Vector2> GamingScrollController::NormalizedCanvasPosition(gfx::Vector2 screenPoint) const {
    const ui::Rect rect = _renderTargetTransform.LocalRect();
    const gfx::Vector2 local = _renderTargetTransform.ScreenToLocalPoint(screenPoint);
    if (!rect.Contains(local) || rect.Width <= 0 || rect.Height <= 0) return std::nullopt;
    return gfx::Vector2{(local.x - rect.X) / rect.Width, (local.y - rect.Y) / rect.Height};
}

void GamingScrollController::ReportZoomChanged() {
    _zoomChangedData.absoluteScale = ContentScale().x;
    _zoomChangedData.normalizedScale = GetNormalizedScale();
    // A copy, since the callback may replace the callbacks.
    if (auto callback = _callbacks.ZoomChangedCallback) callback(_zoomChangedData);
}

void GamingScrollController::ReportTranslationEnd() {
    _translationEndData.endPosition = _scrollRect.ContentPosition();
    if (auto callback = TranslationEndCallback) callback(_translationEndData);
}

// Gestures.

void GamingScrollController::CancelLongTouch() {
    _longTouchTriggered = false;
    _longTouchStart.reset();
}

void GamingScrollController::OnHold(const MultiTouchEventData& data) {
    // A finger on the picture stops its glide.
    _scrolling = false;
    _scrollRect.StopMovement();
    CancelLongTouch();
    _longTouchStart = Now();
    _longTouchPosition = data.pStart;
}

void GamingScrollController::OnClick(const MultiTouchEventData& data) {
    const bool longTouched = _longTouchTriggered;
    CancelLongTouch();
    if (longTouched) return;
    const auto position = NormalizedCanvasPosition(data.pStart);
    if (!position) return;
    _clickData.normalizedTouchPosition = *position;
    if (auto callback = _callbacks.ClickCallback) callback(_clickData);
}

void GamingScrollController::OnBeginDrag(const MultiTouchEventData& data) {
    CancelLongTouch();
    if (_dragging || !_scrollRect.IsActiveAndEnabled()) return;
    _dragCursor = data.pCurrent;
    _pointerEvent.Position = _dragCursor;
    _pointerEvent.PressPosition = _dragCursor;
    _pointerEvent.Delta = {};
    _pointerEvent.PressRaycast = data.currentRaycast;
    _pointerEvent.CurrentRaycast = data.currentRaycast;
    _pointerEvent.Dragging = true;
    _scrollRect.BeginDrag(_pointerEvent);
    _needUpdate = true;
    _dragging = true;
}

void GamingScrollController::OnDrag(const MultiTouchEventData& data) {
    if (!_dragging) {
        OnBeginDrag(data);
        return;
    }
    _dragCursor = Add(_dragCursor, data.pDelta);
    _pointerEvent.Position = _dragCursor;
    _pointerEvent.Delta = data.pDelta;
    _scrollRect.Drag(_pointerEvent);
    _needUpdate = true;
}

bool GamingScrollController::EndScrollDrag(gfx::Vector2 position) {
    if (!_dragging) return false;
    _dragging = false;
    _pointerEvent.Position = position;
    _pointerEvent.Delta = {};
    _pointerEvent.Dragging = false;
    _scrollRect.EndDrag(_pointerEvent);
    return true;
}

void GamingScrollController::OnRelease(const MultiTouchEventData& data) {
    // A slow release leaves no glide.
    if (EndScrollDrag(data.pStart)) _scrollRect.StopMovement();
}

void GamingScrollController::OnSwipe(const MultiTouchEventData& data) {
    // The scroll area keeps the velocity the drag gave it and glides on.
    if (EndScrollDrag(data.pStart)) _scrolling = true;
}

void GamingScrollController::OnBeginPinch(const MultiTouchEventData& data) {
    CancelLongTouch();
    if (!_dragging) {
        OnBeginDrag(data);
        if (!_dragging) return;
    }
    _scaleRevision.reset();
    _unclampedScale = ContentScale().x;
}

void GamingScrollController::OnPinch(const MultiTouchEventData& data) {
    if (!_dragging) {
        OnBeginPinch(data);
        return;
    }
    // The pan comes first, so that the zoom is about the midpoint where the fingers now are: the canvas
    // point that was under the fingers stays under them.
    _dragCursor = Add(_dragCursor, data.pDelta);
    _pointerEvent.Position = _dragCursor;
    _pointerEvent.Delta = data.pDelta;
    _scrollRect.Drag(_pointerEvent);
    // The factor keeps accumulating past the limits, so a pinch that went too far must come back as far
    // before the picture follows again. Fingers on one spot have no distance to compare.
    const float previous = data.dCurrent - data.dDelta;
    if (previous > 0 && data.dCurrent > 0) _unclampedScale *= data.dCurrent / previous;
    ScaleAbout(data.pCurrent, std::clamp(_unclampedScale, _minScale, _maxScale));
    _lastPinchCenter = data.pCurrent;
    _needUpdate = true;
    ReportZoomChanged();
}

void GamingScrollController::OnEndPinch(const MultiTouchEventData&) {
    _scrollRect.StopMovement();
    StartScaleRevision();
}

void GamingScrollController::OnWheel(ui::WheelEventData& event) {
    if (event.Notches.y == 0 || !_scrollRect.IsActiveAndEnabled()) return;
    _scaleRevision.reset();
    _unclampedScale = ContentScale().x * std::pow(kWheelZoomStep, event.Notches.y);
    ScaleAbout(event.Position, std::clamp(_unclampedScale, _minScale, _maxScale));
    _lastPinchCenter = event.Position;
    _needUpdate = true;
    ReportZoomChanged();
    StartScaleRevision();
}

void GamingScrollController::ScaleAbout(gfx::Vector2 screenPoint, float scale) {
    const gfx::Vector2 local = _renderTargetTransform.ScreenToLocalPoint(screenPoint);
    const gfx::Vector2 before = CanvasToView(local);
    SetContentScale(scale);
    const gfx::Vector2 after = CanvasToView(local);
    _scrollRect.SetContentPosition(Add(_scrollRect.ContentPosition(), Sub(before, after)));
}

// Scale revision: a content left outside the zoom limits eases back inside them about the last pinch centre.

void GamingScrollController::StartScaleRevision() {
    const float current = ContentScale().x;
    if (current == std::clamp(current, _minScale, _maxScale)) {
        _scaleRevision.reset();
        return;
    }
    _scaleRevision = 0.0f;
}

void GamingScrollController::StepScaleRevision(float frameSeconds) {
    const float current = ContentScale().x;
    const float target = std::clamp(current, _minScale, _maxScale);
    if (std::abs(current - target) > kRevisionDone) {
        const float next =
            tween::SmoothDamp(current, target, *_scaleRevision, kRevisionSmoothTime, kRevisionMaxSpeed, frameSeconds);
        ScaleAbout(_lastPinchCenter, next);
        _needUpdate = true;
        ReportZoomChanged();
        return;
    }
    _scaleRevision.reset();
    ScaleAbout(_lastPinchCenter, target);
    _needUpdate = true;
    ReportZoomChanged();
    ReportTranslationEnd();
}

// Focus and reset glides.

void GamingScrollController::ResetScroll(float targetScale, bool immediate) {
    StopReset();
    if (immediate) {
        SetContentScale(targetScale);
        _needUpdate = true;
        return;
    }
    StartReset(_renderTargetTransform.LocalRect().Center(), targetScale);
}

void GamingScrollController::Focus(gfx::Vector2 normalizedPosition, float normalizedZoomScale) {
    const ui::Rect rect = _renderTargetTransform.LocalRect();
    const gfx::Vector2 focus{rect.X + normalizedPosition.x * rect.Width, rect.Y + normalizedPosition.y * rect.Height};
    StartReset(focus, _minScale + (_maxScale - _minScale) * normalizedZoomScale);
}

async::Task<void> GamingScrollController::ResetForExit(bool completed) {
    const float scale = completed ? _scaleDefault * kExitScaleCompleted : _scaleDefault;
    const std::uint64_t serial = StartReset(_renderTargetTransform.LocalRect().Center(), scale);
    co_await async::OwnedBy(Lifetime());
    std::function<bool()> over = [this, serial] { return !_reset || _reset->serial != serial; };
    co_await async::WaitUntil(std::move(over));
}

std::uint64_t GamingScrollController::StartReset(gfx::Vector2 focus, float targetScale) {
    StopReset();
    if (_dragging) {
        _dragging = false;
        _scrollRect.EndDrag(_pointerEvent);
    }
    _scrollRect.StopMovement();
    _scaleRevision.reset();

    // Where the focus point would be at the target scale, with the content where it is now.
    ui::Node& content = *_scrollRect.Content();
    const gfx::Vector2 scale = content.LocalScale;
    SetContentScale(targetScale);
    const gfx::Vector2 focusInView = CanvasToView(focus);
    content.LocalScale = scale;
    const gfx::Vector2 viewCenter = Add(_scrollRect.Viewport().LocalRect().Center(), _viewCenterOffset);

    // No finger moves the picture while it glides.
    _scrollRect.SetEnabled(false);
    _isReseting = true;
    ResetAnimation reset;
    reset.serial = ++_resetSerial;
    reset.targetScale = {targetScale, targetScale};
    reset.targetPosition = Add(_scrollRect.ContentPosition(), Sub(viewCenter, focusInView));
    _reset = reset;
    return reset.serial;
}

void GamingScrollController::StopReset() {
    if (!_reset) return;
    _reset.reset();
    _isReseting = false;
    _scrollRect.SetEnabled(true);
}

void GamingScrollController::StepReset(float frameSeconds) {
    ResetAnimation& reset = *_reset;
    ui::Node& content = *_scrollRect.Content();
    const gfx::Vector2 scale = tween::SmoothDamp(content.LocalScale, reset.targetScale, reset.scaleVelocity,
                                                 kResetSmoothTime, kResetMaxScaleSpeed, frameSeconds);
    const gfx::Vector2 position =
        tween::SmoothDamp(_scrollRect.ContentPosition(), reset.targetPosition, reset.positionVelocity, kResetSmoothTime,
                          kResetMaxPositionSpeed, frameSeconds);
    _needUpdate = true;
    if (Distance(scale, reset.targetScale) <= kResetScaleDone &&
        Distance(position, reset.targetPosition) <= kResetPositionDone) {
        content.LocalScale = reset.targetScale;
        _scrollRect.SetContentPosition(reset.targetPosition);
        // Done before the reports, which may start the next glide.
        _reset.reset();
        _isReseting = false;
        _scrollRect.SetEnabled(true);
        ReportZoomChanged();
        ReportTranslationEnd();
        return;
    }
    content.LocalScale = scale;
    _scrollRect.SetContentPosition(position);
    ReportZoomChanged();
}

// The frame.

void GamingScrollController::ResizeContent() {
    ui::Node& content = *_scrollRect.Content();
    const gfx::Vector2 contentScale = content.LocalScale;
    if (contentScale.x == 0) return;
    const gfx::Vector2 canvas = _renderTargetTransform.Size();
    const gfx::Vector2 canvasScale = _renderTargetTransform.LocalScale;
    const gfx::Vector2 view = _scrollRect.Viewport().Size();
    // The scaled canvas plus one view, so that the canvas can move until its edge reaches the view's centre.
    const auto fit = [](float canvasSide, float viewSide) {
        return canvasSide < viewSide ? 2 * viewSide : canvasSide + viewSide;
    };
    const float width = fit(canvas.x * canvasScale.x * contentScale.x, view.x) / contentScale.x;
    const float height = fit(canvas.y * canvasScale.y * contentScale.y, view.y) / contentScale.x;
    content.SizeDelta = {width - view.x * (content.AnchorMax.x - content.AnchorMin.x),
                         height - view.y * (content.AnchorMax.y - content.AnchorMin.y)};
}

void GamingScrollController::Update(float frameSeconds) {
    if (_longTouchStart && Now() - *_longTouchStart >= kLongTouchDelay) {
        _longTouchStart.reset();
        _longTouchTriggered = true;
        if (const auto position = NormalizedCanvasPosition(_longTouchPosition)) {
            app::DebugLogger::Log("Send Long Touch !!!", "GamingScrollController");
            _longTouchData.normalizedTouchPosition = *position;
            if (auto callback = _callbacks.LongTouchCallback) callback(_longTouchData);
        }
    }
    if (_scaleRevision) StepScaleRevision(frameSeconds);
    if (_reset) StepReset(frameSeconds);
    if (_scrolling) {
        const gfx::Vector2 velocity = _scrollRect.Velocity();
        if (std::abs(velocity.x) < kInertiaEnd && std::abs(velocity.y) < kInertiaEnd) {
            _scrolling = false;
            ReportTranslationEnd();
        }
    }
    if (_needUpdate) {
        ResizeContent();
        _needUpdate = false;
    }
}

}  // namespace hp::painting
