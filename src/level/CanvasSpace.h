// CanvasSpace: the conversions between the painting engine's coordinate systems.
//   stencil space     pixels of the level images, x right, y DOWN from the top edge;
//   stencil array     GamingModel::LevelStencils, the image's rows bottom row first;
//   renderer space    canvas units of the on-screen canvas, origin bottom-left, y up;
//   normalized space  (u, v) in 0..1, origin bottom-left, v up, as the viewport reports touches.
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "level/Color32.h"
#include "platform/gfx/Math.h"

namespace hp::level::CanvasSpace {

inline gfx::Vector3 StencilToRenderer(gfx::Vector2 stencil, gfx::Vector2 stencilSize, gfx::Vector2 rendererSize) {
    return {stencil.x / stencilSize.x * rendererSize.x, rendererSize.y * (1 - stencil.y / stencilSize.y), 0};
}

inline gfx::Vector2 TouchToStencil(gfx::Vector2 touch, gfx::Vector2 stencilSize) {
    return {touch.x * stencilSize.x, (1 - touch.y) * stencilSize.y};
}

inline gfx::Vector2 TouchToRenderer(gfx::Vector2 touch, gfx::Vector2 rendererSize) {
    return {touch.x * rendererSize.x, touch.y * rendererSize.y};
}

// Where the viewport focuses to show a region's number.
inline gfx::Vector2 NumberToNormalized(float numberX, float numberY, gfx::Vector2 stencilSize) {
    return {numberX / stencilSize.x, 1 - numberY / stencilSize.y};
}

// The element of the stencil array for stencil-space (x, y). Row y = 0 (the top) lands one row past the
// array's end: that row of the image is never sampled.
inline std::int64_t StencilArrayIndex(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    return static_cast<std::int64_t>(x) + static_cast<std::int64_t>(width) * (height - y);
}

// The stencil pixel at (x, y); (0, 0, 0, 0) wherever the index falls outside the array.
inline Color32 SampleStencil(std::span<const Color32> pixels, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height) {
    const auto at = StencilArrayIndex(x, y, width, height);
    if (at < 0 || at >= static_cast<std::int64_t>(pixels.size())) return {};
    return pixels[static_cast<std::size_t>(at)];
}

}  // namespace hp::level::CanvasSpace
