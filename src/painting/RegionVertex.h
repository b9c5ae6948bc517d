// RegionVertex: one corner of a region's quad as the region shader reads it, in the engine's 72-byte region
// layout (gfx::kRegionVertexLayout). The region renderer keeps four per region and rewrites them when the
// region's state changes. Plain data; any thread.
#pragma once

#include "platform/gfx/Math.h"
#include "platform/gfx/VertexLayout.h"

namespace hp::painting {

struct RegionVertex {
    gfx::Vector3 pos;             // renderer space; z = 1 when the region is filled or highlighted, else 0
    gfx::Vector3 controlParam;    // (filledOn, animationOn, highlightOn) as 0 or 1
    gfx::Vector4 apply;           // the group's fill colour, 0..1
    gfx::Vector2 uv;              // pos.xy / renderer size: 0..1 across the canvas
    gfx::Vector2 stencil;         // the region's stencil green / 255 and blue / 255
    gfx::Vector2 center;          // where the fill circle starts, renderer space
    gfx::Vector2 animationState;  // (squared radius in stencil pixels², alpha) of the fill circle
};
static_assert(sizeof(RegionVertex) == 72);
static_assert(gfx::kRegionVertexLayout.stride == sizeof(RegionVertex));

}  // namespace hp::painting
