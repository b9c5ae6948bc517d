// The few operations on 2D points that the gesture and viewport code needs (gfx::Vector2 is a plain
// record without operators). Inline functions of values; any thread.
#pragma once

#include <cmath>

#include "platform/gfx/Math.h"

namespace hp::painting::detail {

inline gfx::Vector2 Add(gfx::Vector2 a, gfx::Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline gfx::Vector2 Sub(gfx::Vector2 a, gfx::Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline gfx::Vector2 Scale(gfx::Vector2 a, float s) { return {a.x * s, a.y * s}; }
inline gfx::Vector2 Midpoint(gfx::Vector2 a, gfx::Vector2 b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
inline float Length(gfx::Vector2 a) { return std::hypot(a.x, a.y); }
inline float Distance(gfx::Vector2 a, gfx::Vector2 b) { return Length(Sub(a, b)); }

}  // namespace hp::painting::detail
