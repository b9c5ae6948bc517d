// Area: the region renderer's state of one region — where its four vertices sit in the vertex array, whether
// it is filled, highlighted or animating, its fill circle and its box. Made by the geometry build, then
// owned and changed by GamingAreasRenderer. Plain data; main thread only once the build has handed it over.
#pragma once

#include <cstdint>

#include "level/BoundingBoxData.h"

namespace hp::painting {

struct Area {
    std::int32_t vertexStart = 0;
    std::int32_t vertexEnd = 0;  // one past the last vertex: vertexStart + 4
    std::int32_t filledOn = 0;
    std::int32_t highlightOn = 0;
    std::int32_t animationOn = 0;
    float animationRadius = 0;  // squared, stencil pixels²
    float animationAlpha = 0;
    level::BoundingBoxData BoundingBoxData;
};

}  // namespace hp::painting
