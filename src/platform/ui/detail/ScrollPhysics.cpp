#include "platform/ui/detail/ScrollPhysics.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/SmoothDamp.h"
#include "platform/ui/detail/ScrollMath.h"

namespace hp::ui::detail {
namespace {

float& At(gfx::Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const gfx::Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Below this many units per second a moving content counts as stopped.
constexpr float kRestSpeed = 1.0f;
// Offsets smaller than this are rounding, not a content out of bounds.
constexpr float kBoundsTolerance = 0.001f;

}  // namespace

void ScrollPhysics::ContentBounds(gfx::Vector2& min, gfx::Vector2& max) const {
    for (int axis = 0; axis < 2; ++axis) {
        float low = At(_geometry.ContentMin, axis) + At(_position, axis);
        float high = At(_geometry.ContentMax, axis) + At(_position, axis);
        const float view = At(_geometry.ViewMax, axis) - At(_geometry.ViewMin, axis);
        const float excess = view - (high - low);
        if (excess > 0) {
            // A short content behaves as if it were as long as the view, placed by its pivot.
            const float pivot = At(_geometry.ContentPivot, axis);
            low -= excess * pivot;
            high += excess * (1 - pivot);
        }
        At(min, axis) = low;
        At(max, axis) = high;
    }
}

gfx::Vector2 ScrollPhysics::Offset(gfx::Vector2 delta) const {
    gfx::Vector2 offset;
    if (_settings.Movement == MovementType::Unrestricted) return offset;
    gfx::Vector2 min, max;
    ContentBounds(min, max);
    for (int axis = 0; axis < 2; ++axis) {
        if (!AxisEnabled(axis)) continue;
        const float low = At(min, axis) + At(delta, axis);
        const float high = At(max, axis) + At(delta, axis);
        const float toLow = At(_geometry.ViewMin, axis) - low;    // negative: a gap below or left of the content
        const float toHigh = At(_geometry.ViewMax, axis) - high;  // positive: a gap above or right of it
        // Where both edges leave a gap, the list's start wins: the left edge, or the top edge.
        if (axis == 0) {
            if (toLow < -kBoundsTolerance) {
                At(offset, axis) = toLow;
            } else if (toHigh > kBoundsTolerance) {
                At(offset, axis) = toHigh;
            }
        } else {
            if (toHigh > kBoundsTolerance) {
                At(offset, axis) = toHigh;
            } else if (toLow < -kBoundsTolerance) {
                At(offset, axis) = toLow;
            }
        }
    }
    return offset;
}

void ScrollPhysics::Shift(gfx::Vector2 delta) {
    for (gfx::Vector2* point : {&_position, &_previousPosition, &_contentStart}) {
        point->x += delta.x;
        point->y += delta.y;
    }
}

void ScrollPhysics::BeginDrag(gfx::Vector2 pointer) {
    _pointerStart = pointer;
    _contentStart = _position;
    _dragging = true;
}

void ScrollPhysics::Drag(gfx::Vector2 pointer) {
    if (!_dragging) return;
    const gfx::Vector2 target = DragTarget(pointer);
    const gfx::Vector2 offset = Offset({target.x - _position.x, target.y - _position.y});
    for (int axis = 0; axis < 2; ++axis) {
        if (!AxisEnabled(axis)) continue;
        float value = At(target, axis) + At(offset, axis);
        if (_settings.Movement == MovementType::Elastic && At(offset, axis) != 0) {
            const float view = At(_geometry.ViewMax, axis) - At(_geometry.ViewMin, axis);
            value -= RubberDelta(At(offset, axis), view);
        }
        At(_position, axis) = value;
    }
}

bool ScrollPhysics::Update(float deltaTime) {
    const gfx::Vector2 before = _position;
    if (deltaTime > 0) {
        const gfx::Vector2 offset = Offset();
        const bool moving = _velocity.x != 0 || _velocity.y != 0 || offset.x != 0 || offset.y != 0;
        if (!_dragging && moving) {
            for (int axis = 0; axis < 2; ++axis) {
                if (!AxisEnabled(axis)) {
                    At(_velocity, axis) = 0;
                    continue;
                }
                float& position = At(_position, axis);
                float& velocity = At(_velocity, axis);
                if (_settings.Movement == MovementType::Elastic && At(offset, axis) != 0) {
                    position = tween::SmoothDamp(position, position + At(offset, axis), velocity, _settings.Elasticity,
                                                 tween::kUnlimitedSpeed, deltaTime);
                    if (std::abs(velocity) < kRestSpeed) velocity = 0;
                } else if (_settings.Inertia) {
                    velocity *= std::pow(_settings.DecelerationRate, deltaTime);
                    if (std::abs(velocity) < kRestSpeed) velocity = 0;
                    position += velocity * deltaTime;
                } else {
                    velocity = 0;
                }
            }
            if (_settings.Movement == MovementType::Clamped) {
                const gfx::Vector2 back = Offset();
                _position.x += back.x;
                _position.y += back.y;
            }
        }
        if (_dragging && _settings.Inertia) {
            const float follow = std::clamp(10 * deltaTime, 0.0f, 1.0f);
            for (int axis = 0; axis < 2; ++axis) {
                const float measured =
                    (At(_position, axis) - At(_previousPosition, axis)) / deltaTime * _settings.FlingScale;
                At(_velocity, axis) += (measured - At(_velocity, axis)) * follow;
            }
        }
    }
    _previousPosition = _position;
    return _position.x != before.x || _position.y != before.y;
}

float ScrollPhysics::NormalizedPosition(int axis) const {
    gfx::Vector2 min, max;
    ContentBounds(min, max);
    const float content = At(max, axis) - At(min, axis);
    const float view = At(_geometry.ViewMax, axis) - At(_geometry.ViewMin, axis);
    const float hidden = content - view;
    if (hidden <= 1e-5f * std::max(1.0f, content)) return At(_geometry.ViewMin, axis) > At(min, axis) ? 1.0f : 0.0f;
    return (At(_geometry.ViewMin, axis) - At(min, axis)) / hidden;
}

void ScrollPhysics::SetNormalizedPosition(int axis, float value) {
    gfx::Vector2 min, max;
    ContentBounds(min, max);
    const float hidden = (At(max, axis) - At(min, axis)) - (At(_geometry.ViewMax, axis) - At(_geometry.ViewMin, axis));
    const float wantedMin = At(_geometry.ViewMin, axis) - value * hidden;
    At(_position, axis) += wantedMin - At(min, axis);
}

}  // namespace hp::ui::detail
