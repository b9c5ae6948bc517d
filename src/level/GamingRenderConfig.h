// GamingRenderConfig: the fixed sizes of the painting engine — zoom limits, the 2048 × 2048 level images,
// the thumbnail and finished-picture render targets. The loader stores a fresh one in GamingModel for
// each level it loads; the region renderer starts from an all-zero one. Plain value; any thread.
#pragma once

#include <cstdint>

#include "platform/gfx/Math.h"

namespace hp::level {

enum class CanvasShape : std::int32_t { Square = 0, Wallpaper = 1 };

struct GamingRenderConfig {
    float aspectRatio = 0;
    float minScale = 0;
    float maxScale = 0;
    gfx::Vector2 outlineTextureSize;
    gfx::Vector2 stencilTextureSize;  // all stencil-space arithmetic divides by it
    gfx::Vector2 thumbnailSaveSize;
    gfx::Vector2 wallpaperSaveSize;  // times the result size scale gives the finished picture's size
    CanvasShape canvasShape = CanvasShape::Square;

    // The values every loaded level gets.
    static constexpr GamingRenderConfig ForLoadedLevel() {
        return {1.0f, 0.9f, 10.0f, {2048, 2048}, {2048, 2048}, {512, 512}, {2048, 2048}, CanvasShape::Square};
    }

    friend bool operator==(const GamingRenderConfig&, const GamingRenderConfig&) = default;
};

// The on-screen painting canvas in canvas units, set with the configuration of a loaded level.
inline constexpr gfx::Vector2 kLoadedRendererSize{750, 750};

}  // namespace hp::level
