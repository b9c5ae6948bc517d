// PagerSnap: how a pager settles on a page. Pages are one view long and follow each other from the
// content's start. When the finger lifts, a swipe faster than a threshold turns one page in its
// direction from the page the drag began on, a slower release goes back to the nearest page; a pager
// left moving otherwise settles on the nearest page once slower than the threshold. The view glides there
// by critically damped smoothing, capped at a maximum speed, and reports when it arrives. It also follows
// which page is nearest, at every frame. Owned by a RecyclingList; main thread only.
//
// Offsets are the distance of the view's start from the content's start along the paging axis.
#pragma once

#include <optional>

namespace hp::ui::detail {

struct PagerSnapSettings {
    float SpeedThreshold = 150;   // units per second: slower than this, a released pager settles
    float SmoothTime = 0.3f;      // seconds, roughly, that a settling glide takes
    float MaxSpeed = 3400;        // units per second, for the glides that start by themselves
    float FinishDistance = 0.1f;  // units: this close to its page, the glide ends there
};

class PagerSnap {
public:
    explicit PagerSnap(PagerSnapSettings settings = {}) : _settings(settings) {}

    PagerSnapSettings& Settings() { return _settings; }

    void SetPages(int count, float pageLength);
    // The offset at which page `index` fills the view.
    float OffsetOf(int index) const { return static_cast<float>(index) * _pageLength; }
    // The page whose middle is nearest the view's middle; -1 without pages.
    int NearestPage(float offset) const;

    // Glides to `index` (kept within the pages) at no more than `maxSpeed` units per second, starting at
    // the next update; a drag cancels it.
    void SnapTo(int index, float maxSpeed);
    // Stops a glide, for a drag or a jump; the pager settles again once it is released and slow.
    void Cancel();
    bool Snapping() const { return _target >= 0; }
    int SnapTarget() const { return _target; }

    // The page reported as nearest by the last update; -1 before the first.
    int NearestIndex() const { return _nearest; }

    struct Step {
        std::optional<float> Offset;        // where the glide moved the view; the scroll velocity is void
        std::optional<int> NearestChanged;  // the nearest page, when it differs from the last update
        std::optional<int> Finished;        // the page a glide arrived at
    };
    // One frame: `speed` is the scroll speed along the paging axis (offset units per second).
    Step Update(float offset, float speed, bool dragging, float deltaTime);

private:
    void Start(int index, float maxSpeed, float speed);
    int ReleaseTarget(float offset, float speed) const;

    PagerSnapSettings _settings;
    int _count = 0;
    float _pageLength = 0;
    int _nearest = -1;
    int _target = -1;
    float _maxSpeed = 0;
    float _glideVelocity = 0;
    bool _requested = false;  // a SnapTo waits for the next update
    bool _settled = false;    // resting on `_settledPage` since the last glide ended
    int _settledPage = -1;
    bool _dragging = false;   // the last update saw a drag
    int _dragStartPage = -1;  // the nearest page when that drag began
};

}  // namespace hp::ui::detail
