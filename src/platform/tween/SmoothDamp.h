// SmoothDamp: moves a value towards a target like a critically damped spring, the motion that camera
// follows and view resets use. It takes about `smoothTime` seconds to get there, settles without
// overshooting, and never moves faster than `maxSpeed` units per second (for vectors: the length of the
// movement). Free functions of plain values; the caller keeps `velocity` from one frame to the next. Any
// thread.
//
//   scale = tween::SmoothDamp(scale, 2.0f, scaleVelocity, 0.1f, 10000, frameSeconds);
#pragma once

#include <limits>

#include "platform/gfx/Math.h"

namespace hp::tween {

inline constexpr float kUnlimitedSpeed = std::numeric_limits<float>::infinity();

// A step of `deltaTime` seconds. A step of no time (or a negative one) leaves the value and the velocity
// as they are; a smooth time below 0.0001 s counts as 0.0001 s.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
gfx::Vector2 SmoothDamp(gfx::Vector2 current, gfx::Vector2 target, gfx::Vector2& velocity, float smoothTime,
                        float maxSpeed, float deltaTime);
gfx::Vector3 SmoothDamp(gfx::Vector3 current, gfx::Vector3 target, gfx::Vector3& velocity, float smoothTime,
                        float maxSpeed, float deltaTime);

}  // namespace hp::tween
