// BoundingBoxData: the axis-aligned box of one region in stencil space, from which the region renderer
// builds the region's quad and orders its regions. The corners are padded by a few pixels so that
// antialiased edges stay inside the quad, and clamped to the image. Plain value; any thread.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/gfx/Math.h"

namespace hp::level {

struct BoundingBoxData {
    // The clamp bound is the level image's size as the renderer assumes it, not read from the configuration.
    static constexpr float kCornerLimit = 2048;
    static constexpr std::int32_t kCornerMargin = 5;

    std::int32_t x_min = 9999;
    std::int32_t x_max = 0;
    std::int32_t y_min = 9999;  // paired with the bottom corners
    std::int32_t y_max = 0;     // paired with the top corners
    std::int32_t coverageCounter = 0;
    std::int32_t index = 0;

    // The arithmetic below is done in floating point, where no box, however far off the picture, overflows.
    gfx::Vector2 center() const {
        return {(static_cast<float>(x_min) + static_cast<float>(x_max)) / 2.0f,
                (static_cast<float>(y_min) + static_cast<float>(y_max)) / 2.0f};
    }

    gfx::Vector2 TopLeft() const { return Corner(x_min, y_max, -1, +1); }
    gfx::Vector2 BottomLeft() const { return Corner(x_min, y_min, -1, -1); }
    gfx::Vector2 BottomRight() const { return Corner(x_max, y_min, +1, -1); }
    gfx::Vector2 TopRight() const { return Corner(x_max, y_max, +1, +1); }

    static gfx::Vector2 ClampCorner(gfx::Vector2 point) {
        return {std::clamp(point.x, 0.0f, kCornerLimit), std::clamp(point.y, 0.0f, kCornerLimit)};
    }

    float area() const {
        return static_cast<float>((static_cast<double>(y_max) - y_min) * (static_cast<double>(x_max) - x_min));
    }
    float unfillRate() const { return area() - static_cast<float>(coverageCounter); }

    friend bool operator==(const BoundingBoxData&, const BoundingBoxData&) = default;

private:
    // An inverted box (still at its initial values) gets no margin, only the clamp.
    gfx::Vector2 Corner(std::int32_t x, std::int32_t y, int outwardX, int outwardY) const {
        const std::int32_t margin = x_min <= x_max && y_min <= y_max ? kCornerMargin : 0;
        return ClampCorner({static_cast<float>(x) + static_cast<float>(outwardX * margin),
                            static_cast<float>(y) + static_cast<float>(outwardY * margin)});
    }
};

}  // namespace hp::level
