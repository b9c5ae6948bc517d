// A region's bounding box as a level package stores it. The pixels are measured in stencil space (y from
// the top, the way NumberX and NumberY run), but the box's vertical fields run from the bottom: the
// region renderer turns them back with y = 2047 − YMin and y = 2047 − YMax and pads the box by 5 pixels
// only when the result is in ascending order. So YMin carries the region's top row and YMax its bottom
// row, and YMin ≥ YMax; docs/ARCHITECTURE.md ("Level boxes") gives the reasoning. Value types and pure
// functions; any thread.
#pragma once

#include "levelgen/Raster.h"

namespace hp::levelgen {

// The pixels a region occupies in stencil space, inclusive on every side.
struct PixelBounds {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const PixelBounds&) const = default;
};

// The four integers of a package's region entry.
struct PackageBox {
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bool operator==(const PackageBox&) const = default;
};

constexpr PackageBox ToPackageBox(const PixelBounds& bounds) {
    return {bounds.left, bounds.right, kLevelSide - 1 - bounds.top, kLevelSide - 1 - bounds.bottom};
}

}  // namespace hp::levelgen
