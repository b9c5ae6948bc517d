#include "platform/ui/detail/ScrollMath.h"

#include <algorithm>
#include <cmath>

namespace hp::ui::detail {

float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    const float magnitude = (1.0f - 1.0f / (std::abs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize;
    return std::copysign(magnitude, overStretch);
}

}  // namespace hp::ui::detail
