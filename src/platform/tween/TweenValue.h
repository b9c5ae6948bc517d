// The value types a tween can animate: float (alpha, fill amount), gfx::Vector2 and Vector3 (positions,
// sizes, scales) and gfx::Color. Each has Lerp (straight per-component interpolation) and Add (for
// end values given relative to the start). Pure functions; any thread.
#pragma once

#include <concepts>

#include "platform/gfx/Math.h"

namespace hp::tween {

inline float Lerp(float from, float to, float t) { return from + (to - from) * t; }
inline gfx::Vector2 Lerp(gfx::Vector2 from, gfx::Vector2 to, float t) {
    return {Lerp(from.x, to.x, t), Lerp(from.y, to.y, t)};
}
inline gfx::Vector3 Lerp(gfx::Vector3 from, gfx::Vector3 to, float t) {
    return {Lerp(from.x, to.x, t), Lerp(from.y, to.y, t), Lerp(from.z, to.z, t)};
}
inline gfx::Color Lerp(gfx::Color from, gfx::Color to, float t) {
    return {Lerp(from.r, to.r, t), Lerp(from.g, to.g, t), Lerp(from.b, to.b, t), Lerp(from.a, to.a, t)};
}

inline float Add(float a, float b) { return a + b; }
inline gfx::Vector2 Add(gfx::Vector2 a, gfx::Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline gfx::Vector3 Add(gfx::Vector3 a, gfx::Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline gfx::Color Add(gfx::Color a, gfx::Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

template <typename T>
concept Tweenable = std::copyable<T> && requires(const T& a, const T& b, float t) {
    { Lerp(a, b, t) } -> std::same_as<T>;
    { Add(a, b) } -> std::same_as<T>;
};

}  // namespace hp::tween
