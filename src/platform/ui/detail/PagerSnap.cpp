#include "platform/ui/detail/PagerSnap.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/SmoothDamp.h"

namespace hp::ui::detail {

void PagerSnap::SetPages(int count, float pageLength) {
    _count = std::max(count, 0);
    _pageLength = std::max(pageLength, 0.0f);
    if (_target >= _count) Cancel();
    if (_settledPage >= _count) _settled = false;
}

int PagerSnap::NearestPage(float offset) const {
    if (_count == 0) return -1;
    if (_pageLength <= 0) return 0;
    const int page = static_cast<int>(std::lround(offset / _pageLength));
    return std::clamp(page, 0, _count - 1);
}

void PagerSnap::SnapTo(int index, float maxSpeed) {
    if (_count == 0) return;
    _target = std::clamp(index, 0, _count - 1);
    _maxSpeed = maxSpeed;
    _requested = true;
    _settled = false;
}

void PagerSnap::Cancel() {
    _target = -1;
    _requested = false;
    _settled = false;
}

void PagerSnap::Start(int index, float maxSpeed, float speed) {
    _target = index;
    _maxSpeed = maxSpeed;
    // The glide takes over the motion the scroll area had, so a slow release does not jerk.
    _glideVelocity = speed;
}

int PagerSnap::ReleaseTarget(float offset, float speed) const {
    const int nearest = NearestPage(offset);
    if (std::abs(speed) < _settings.SpeedThreshold || _pageLength <= 0) return nearest;
    const float pages = offset / _pageLength;
    const int next = speed > 0 ? static_cast<int>(std::floor(pages)) + 1 : static_cast<int>(std::ceil(pages)) - 1;
    return std::clamp(next, std::max(_dragStartPage - 1, 0), std::min(_dragStartPage + 1, _count - 1));
}

PagerSnap::Step PagerSnap::Update(float offset, float speed, bool dragging, float deltaTime) {
    Step step;
    const int nearest = NearestPage(offset);
    if (nearest != _nearest) {
        _nearest = nearest;
        if (nearest >= 0) step.NearestChanged = nearest;
    }
    if (nearest < 0) return step;
    if (dragging) {
        if (!_dragging) _dragStartPage = nearest;
        _dragging = true;
        Cancel();
        return step;
    }
    if (_dragging) {
        // The page is chosen when the finger lifts: left to inertia, a fast swipe would glide past the
        // middle of a further page and settle there.
        _dragging = false;
        Start(ReleaseTarget(offset, speed), _settings.MaxSpeed, speed);
    } else if (_requested) {
        _requested = false;
        Start(_target, _maxSpeed, 0);
    } else if (!Snapping()) {
        const bool resting =
            _settled && _settledPage == nearest && std::abs(offset - OffsetOf(nearest)) < _settings.FinishDistance;
        if (resting || std::abs(speed) >= _settings.SpeedThreshold) return step;
        Start(nearest, _settings.MaxSpeed, speed);
    }
    const float goal = OffsetOf(_target);
    float next = tween::SmoothDamp(offset, goal, _glideVelocity, _settings.SmoothTime, _maxSpeed, deltaTime);
    if (std::abs(next - goal) < _settings.FinishDistance) {
        next = goal;
        step.Finished = _target;
        _settled = true;
        _settledPage = _target;
        _target = -1;
    }
    step.Offset = next;
    return step;
}

}  // namespace hp::ui::detail
