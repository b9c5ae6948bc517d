// Subdivision: how a picture is made more intricate than its shapes. When a level should have more regions
// than its picture gives, the large regions are cut into mosaic pieces (the cells of a jittered grid's
// Voronoi pattern, clipped to the region), each a region of the same colour, so the finished picture keeps
// its colours while the player paints it piece by piece. A piece too small or too thin to tap joins a
// neighbouring piece of its own region, never another colour. Pure function on the map; any thread.
#pragma once

#include <cstdint>

#include "levelgen/Merge.h"
#include "levelgen/Progress.h"
#include "levelgen/Regions.h"

namespace hp::levelgen {

// Cuts the largest regions until the map has about `target` regions; nothing when it has that many already.
// A piece is too small below `minArea` pixels or when no disc of `minInteriorRadius` fits inside it. Ids are
// renumbered in scan order.
void SubdivideRegions(RegionMap& map, int target, int minArea, std::uint64_t seed,
                      float minInteriorRadius = kMinInteriorRadius, const Progress& progress = {});

}  // namespace hp::levelgen
