// A generated level as its package describes it: the regions with their boxes, number positions and
// font sizes, and the colour groups in palette order. Built by LevelLayout, written and read back by
// DetailJson, verified by Check. Plain values; any thread.
#pragma once

#include <vector>

#include "levelgen/Colour.h"
#include "levelgen/RegionBox.h"

namespace hp::levelgen {

struct LevelRegion {
    int index = 0;   // the stencil index: green × 256 + blue of the region's pixels
    int group = 0;   // the number of the region's group, 1-based
    PackageBox box;  // see RegionBox.h for which way its vertical fields run
    int fontSize = 0;
    float numberX = 0.0f;  // stencil space, x from the left
    float numberY = 0.0f;  // stencil space, y from the top
};

struct LevelGroup {
    int number = 0;  // 1-based, the number shown on the regions and in the palette
    Rgb colour;
    std::vector<int> regions;  // region indices, ascending
};

struct Level {
    std::vector<LevelRegion> regions;  // ascending by index
    std::vector<LevelGroup> groups;    // ascending by number, which is 1 for the first
};

}  // namespace hp::levelgen
