// CanvasScaler: how many screen pixels a canvas unit covers. With a reference resolution the canvas
// keeps that design size, matched to the screen's width (0), its height (1) or a blend between them in
// log space (so that a blend of 0.5 treats doubling the width like doubling the height); with a constant
// pixel size one unit is ScaleFactor pixels. Owned by its canvas; main thread only.
#pragma once

#include "platform/gfx/Math.h"

namespace hp::ui {

class CanvasScaler {
public:
    enum class Mode { ConstantPixelSize, ScaleWithScreenSize };

    Mode ScaleMode = Mode::ScaleWithScreenSize;
    gfx::Vector2 ReferenceResolution{750, 1334};
    float MatchWidthOrHeight = 0;
    float ScaleFactor = 1;  // ConstantPixelSize only

    // Pixels per canvas unit on a screen of that many pixels; 1 for an empty screen.
    float ScaleFor(gfx::Vector2 screenPixels) const;
};

}  // namespace hp::ui
