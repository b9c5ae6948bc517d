// The vertex of the UI shader: every quad of every widget — shapes, textures and glyphs — uses it, so
// quads of different kinds batch into one draw. Plain data; any thread.
#pragma once

#include <cstdint>

#include "platform/gfx/VertexLayout.h"

namespace hp::ui::detail {

// Shape kinds the fragment shader draws.
enum class ShapeKind : int { Plain = 0, RoundedRect = 1, Ring = 2 };

struct UiVertex {
    float Position[2];      // canvas units
    std::uint8_t Color[4];  // straight RGBA, canvas-group alpha included
    float Uv[2];            // texture coordinates
    float Local[4];         // the point relative to the shape's centre, and the shape's half size (local units)
    float Shape[4];         // kind, corner radius, ring thickness, edge softness (local units)
    float Fill[4];          // radial amount (≥ 1: none), start angle, direction (+1 counter-clockwise), textured
    float Clip[4];          // the clip rect's min and max, canvas units
};
static_assert(sizeof(UiVertex) == 84);

inline constexpr gfx::VertexLayout kUiVertexLayout =
    gfx::PackedLayout({{gfx::VertexSlot::Position, 2},
                       {gfx::VertexSlot::Color, 4, gfx::AttributeType::UByteNormalized},
                       {gfx::VertexSlot::TexCoord0, 2},
                       {gfx::VertexSlot::TexCoord1, 4},
                       {gfx::VertexSlot::TexCoord2, 4},
                       {gfx::VertexSlot::TexCoord3, 4},
                       {gfx::VertexSlot::Normal, 4}});
static_assert(kUiVertexLayout.stride == sizeof(UiVertex));

}  // namespace hp::ui::detail
