#include "platform/gfx/Contrast.h"

#include <algorithm>
#include <cmath>

namespace hp::gfx {
namespace {

float Linear(float channel) {
    const float c = std::clamp(channel, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

float RelativeLuminance(Color color) {
    return 0.2126f * Linear(color.r) + 0.7152f * Linear(color.g) + 0.0722f * Linear(color.b);
}

float ContrastRatio(Color one, Color other) {
    const float a = RelativeLuminance(one), b = RelativeLuminance(other);
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

Color ContrastingInk(Color background) {
    const Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

}  // namespace hp::gfx
