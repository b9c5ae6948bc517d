#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace hp::ui {

float CanvasScaler::ScaleFor(gfx::Vector2 screenPixels) const {
    if (ScaleMode == Mode::ConstantPixelSize) return ScaleFactor > 0 ? ScaleFactor : 1;
    if (screenPixels.x <= 0 || screenPixels.y <= 0 || ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0)
        return 1;
    const float match = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screenPixels.x / ReferenceResolution.x);
    const float logHeight = std::log2(screenPixels.y / ReferenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace hp::ui
