// StencilLookup: what the hit test reads from the region renderer — the stencil pixel at a stencil-space
// position and the stencil's size. GamingAreasRenderer implements it; tests may serve a bare pixel array.
// Main thread only.
#pragma once

#include <cstdint>

#include "level/Color32.h"
#include "platform/gfx/Math.h"

namespace hp::painting {

class StencilLookup {
public:
    virtual ~StencilLookup() = default;
    // The stencil pixel at stencil-space (x, y), y from the top; (0, 0, 0, 0) outside the image.
    virtual level::Color32 GetStencilColor(std::int32_t x, std::int32_t y) const = 0;
    // The stencil texture's width and height.
    virtual gfx::Vector2 stencilSize() const = 0;
};

}  // namespace hp::painting
