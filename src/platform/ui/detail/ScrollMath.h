// The two curves the scroll areas move by: critically damped smoothing towards a target and the rubber
// band that resists pulling content past its edge. Free functions of plain numbers; any thread.
#pragma once

#include <limits>

namespace hp::ui::detail {

// Moves `current` towards `target` like a critically damped spring that takes about `smoothTime` seconds,
// never faster than `maxSpeed` units per second and never past the target. `velocity` carries the
// spring's speed from one call to the next.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());

// How far content that is pulled `overStretch` units past its edge actually follows: always less than
// the pull, approaching `viewSize` for very long pulls; signed like `overStretch`.
float RubberDelta(float overStretch, float viewSize);

}  // namespace hp::ui::detail
