#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace hp::tween {
namespace {

// The usual four-bounce curve: a parabola that falls to 1 and rebounds to 3/4, 15/16 and 63/64 of the way.
float OutBounce(float t) {
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

float InBounce(float t) { return 1 - OutBounce(1 - t); }

// The power curves' in-out form: the in curve squeezed into the first half, the mirrored out curve into the
// second. `u` is the distance from the end, doubled, so that both halves meet at 0.5.
float InOutCubic(float t) {
    float u = -2 * t + 2;
    return t < 0.5f ? 4 * t * t * t : 1 - u * u * u / 2;
}

float InOutQuart(float t) {
    float u = -2 * t + 2;
    return t < 0.5f ? 8 * t * t * t * t : 1 - u * u * u * u / 2;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::InOutCubic: return InOutCubic(t);
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - (1 - t) * (1 - t) * (1 - t) * (1 - t);
        case Ease::InOutQuart: return InOutQuart(t);
        case Ease::InSine: return 1 - std::cos(t * pi / 2);
        case Ease::OutSine: return std::sin(t * pi / 2);
        case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? InBounce(2 * t) / 2 : OutBounce(2 * t - 1) / 2 + 0.5f;
    }
    return t;
}

}  // namespace hp::tween
