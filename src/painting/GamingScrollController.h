// GamingScrollController: the painting canvas's viewport. Around a scroll area whose content holds the
// canvas rectangle, it pans with one finger (forwarding the gesture recognizer's drags to the scroll area,
// whose inertia carries a swipe on), zooms with two (scaling the content about the fingers' midpoint), zooms
// about the pointer with a mouse wheel, animates focus and reset moves, and reports taps, long touches and
// zoom changes in normalized canvas coordinates (0..1, origin at the canvas's bottom left). A component on
// the scroll area's node, over a layout the screen builds; main thread only.
//
// Layout: the scroll area's node is the view; its content is a child with its anchors and pivot at the
// centre, sized by this controller every frame it changed; the canvas rectangle sits centred in the
// content; the gesture recognizer sits on a node that catches rays over the whole view (a transparent
// image drawn over the content), so that the scroll area itself never receives the finger's drags.
//
//   auto& scroll = view.AddComponent<ui::ScrollRect>();
//   auto& gaming = view.AddComponent<GamingScrollController>(scroll, canvasRect, touches);
//   gaming.Init(config.minScale, config.maxScale, {0, 0}, viewSize, {.ClickCallback = OnTap}, scaleDefault);
//   gaming.ResetScroll(scaleDefault, true);
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "painting/MultiTouchEventController.h"
#include "platform/async/Clock.h"
#include "platform/async/Task.h"
#include "platform/gfx/Math.h"
#include "platform/ui/Component.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/ScrollRect.h"

namespace hp::painting {

struct GamingScrollCallbackClick {
    gfx::Vector2 normalizedTouchPosition;
};

struct GamingScrollCallbackLongTouch {
    gfx::Vector2 normalizedTouchPosition;
};

struct GamingScrollCallbackZoomChanged {
    float normalizedScale = 0;  // GetNormalizedScale()
    float absoluteScale = 0;    // the content's scale
};

struct GamingScrollCallbackTranslationEnd {
    gfx::Vector2 endPosition;  // the content's anchored position
};

struct GamingScrollCallbackParams {
    std::function<void(const GamingScrollCallbackLongTouch&)> LongTouchCallback;
    std::function<void(const GamingScrollCallbackClick&)> ClickCallback;
    std::function<void(const GamingScrollCallbackZoomChanged&)> ZoomChangedCallback;
};

class GamingScrollController : public ui::Component, public ui::IWheelHandler {
public:
    // A still finger becomes a long touch after this many seconds.
    static constexpr double kLongTouchDelay = 0.4;
    // One wheel notch up zooms in by this factor, one down zooms out by it.
    static constexpr float kWheelZoomStep = 1.1f;

    // The scroll area's content must hold `renderTargetTransform`. The three live in this component's
    // subtree (or outlive it); the recognizer's gestures come here from now on. Time comes from the main
    // loop's clock.
    GamingScrollController(ui::Node& node, ui::ScrollRect& scrollRect, ui::Node& renderTargetTransform,
                           MultiTouchEventController& controller);

    void Init(float minZoomScale, float maxZoomScale, gfx::Vector2 centerOffset, gfx::Vector2 screenSize,
              const GamingScrollCallbackParams& gParams, float scale);
    // Immediate: the content takes the scale where it is. Otherwise the canvas centre glides to the view's
    // centre at that scale.
    void ResetScroll(float targetScale, bool immediate);
    // Glides the canvas point at `normalizedPosition` to the view's centre at the scale that lies
    // `normalizedZoomScale` (0..1) of the way from the smallest to the largest.
    void Focus(gfx::Vector2 normalizedPosition, float normalizedZoomScale);
    // Glides back to the canvas centre at the default scale (four fifths of it when `completed`), starting
    // when awaited; completes when the glide ends or another reset or focus replaces it.
    async::Task<void> ResetForExit(bool completed);
    float GetNormalizedScale() const;

    // The painting screen does not listen for the end of moves; a tool may.
    std::function<void(const GamingScrollCallbackTranslationEnd&)> TranslationEndCallback;

    bool IsReseting() const { return _isReseting; }
    float UnclampedScale() const { return _unclampedScale; }
    float MinScale() const { return _minScale; }
    float MaxScale() const { return _maxScale; }
    gfx::Vector2 ScreenSize() const { return _screenSize; }

    // A wheel turn zooms about the pointer like one step of a pinch.
    void OnWheel(ui::WheelEventData& event) override;
    void Update(float frameSeconds) override;

private:
    struct ResetAnimation {
        std::uint64_t serial = 0;
        gfx::Vector2 targetScale;
        gfx::Vector2 targetPosition;
        gfx::Vector2 scaleVelocity;
        gfx::Vector2 positionVelocity;
    };

    void OnHold(const MultiTouchEventData& data);
    void OnClick(const MultiTouchEventData& data);
    void OnBeginDrag(const MultiTouchEventData& data);
    void OnDrag(const MultiTouchEventData& data);
    void OnRelease(const MultiTouchEventData& data);
    void OnSwipe(const MultiTouchEventData& data);
    void OnBeginPinch(const MultiTouchEventData& data);
    void OnPinch(const MultiTouchEventData& data);
    void OnEndPinch(const MultiTouchEventData& data);

    void CancelLongTouch();
    // Ends the scroll area's drag at `position`; answers whether one was going on.
    bool EndScrollDrag(gfx::Vector2 position);
    // Scales the content to `scale` so that the canvas point under the screen point stays under it.
    void ScaleAbout(gfx::Vector2 screenPoint, float scale);
    void StartScaleRevision();
    void StepScaleRevision(float frameSeconds);
    // Starts a glide that brings the canvas point `focus` (canvas rectangle's local units) to the view's
    // centre at `targetScale`; answers its serial.
    std::uint64_t StartReset(gfx::Vector2 focus, float targetScale);
    void StepReset(float frameSeconds);
    void StopReset();
    void ResizeContent();
    // The canvas rectangle's local point in the view's local units, where the content moves.
    gfx::Vector2 CanvasToView(gfx::Vector2 canvasLocal) const;
    std::optional<gfx::Vector2> NormalizedCanvasPosition(gfx::Vector2 screenPoint) const;
    gfx::Vector2 ContentScale() const;
    void SetContentScale(float scale);
    void ReportZoomChanged();
    void ReportTranslationEnd();
    double Now() const;

    ui::ScrollRect& _scrollRect;
    ui::Node& _renderTargetTransform;
    async::Clock& _clock;
    bool _isReseting = false;
    float _minScale = 0.9f;
    float _maxScale = 8;
    float _unclampedScale = 1;
    float _scaleDefault = 1;
    bool _longTouchTriggered = false;
    // What drives the scroll area's drag in place of a real pointer.
    ui::PointerEventData _pointerEvent;
    // The running scale revision's speed.
    std::optional<float> _scaleRevision;
    std::optional<ResetAnimation> _reset;
    std::uint64_t _resetSerial = 0;
    // The pending long touch: when its hold began and where the finger was.
    std::optional<double> _longTouchStart;
    gfx::Vector2 _longTouchPosition;
    gfx::Vector2 _lastPinchCenter;
    gfx::Vector2 _dragCursor;
    bool _needUpdate = true;  // the first frame sizes the content
    bool _dragging = false;
    bool _scrolling = false;
    gfx::Vector2 _screenSize;
    gfx::Vector2 _viewCenterOffset;
    GamingScrollCallbackClick _clickData;
    GamingScrollCallbackLongTouch _longTouchData;
    GamingScrollCallbackZoomChanged _zoomChangedData;
    GamingScrollCallbackTranslationEnd _translationEndData;
    GamingScrollCallbackParams _callbacks;
};

}  // namespace hp::painting
