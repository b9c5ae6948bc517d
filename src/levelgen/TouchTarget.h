// How small a region a finger can still hit, turned into pixels of the level. The painting page shows the
// 2048-pixel level on a canvas of 750 canvas units (the reference width of a phone's screen) and zooms in
// up to kMaxZoom times; a region must be as wide as a fingertip's aim at that zoom, or the player cannot
// tap it however far they zoom. Constants; any thread.
#pragma once

#include "levelgen/Raster.h"

namespace hp::levelgen {

// The painting page's largest zoom (GamingRenderConfig::ForLoadedLevel().maxScale).
inline constexpr float kMaxZoom = 10.0f;
// The level's side on the painting canvas at zoom 1, in canvas units (kLoadedRendererSize).
inline constexpr float kCanvasUnitsPerLevel = 750.0f;
// The reference width of 750 canvas units spans a phone's screen, about 62 mm.
inline constexpr float kCanvasUnitsPerMillimetre = 750.0f / 62.0f;
// What a fingertip hits when it aims, the size of a small key on a phone's keyboard.
inline constexpr float kFingerMillimetres = 5.0f;

// In level pixels: about 16.5 across, the narrowest a region may be.
inline constexpr float kMinTapWidth =
    kFingerMillimetres * kCanvasUnitsPerMillimetre * kLevelSide / (kCanvasUnitsPerLevel * kMaxZoom);
// A region at least as long as two fingertips are wide, so it also has room for its number.
inline constexpr int kMinTapArea = static_cast<int>(2 * kMinTapWidth * kMinTapWidth);

}  // namespace hp::levelgen
