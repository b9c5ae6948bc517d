// Merging regions nobody could paint: a region smaller than the minimum area, or so thin that no pixel
// of it is kMinInteriorRadius from its boundary, joins the neighbour with which it would make the largest
// region (the ground counts as a neighbour, so specks at the picture's edge vanish into it). Merging also
// keeps the level within kMaxRegions. The line art's pseudo-region (Regions.h) is never merged away and
// takes in the regions for which it is the largest neighbour. Pure function on the map; any thread.
#pragma once

#include "levelgen/Progress.h"
#include "levelgen/Regions.h"

namespace hp::levelgen {

inline constexpr int kDefaultMinRegion = 300;  // pixels of the 2048 × 2048 picture
inline constexpr int kMaxRegions = 9999;       // the region renderer draws indices 0..9999 only
// Distance, in pixels, from a region's most interior pixel to its boundary below which the region is too
// thin to tap and to carry its number: about nine pixels across.
inline constexpr float kMinInteriorRadius = 4.0f;

struct MergeRules {
    int minArea = kDefaultMinRegion;
    float minInteriorRadius = kMinInteriorRadius;
    int maxRegions = kMaxRegions;
    // Join a region only to a neighbour of its own palette entry (mosaic pieces to their siblings); a region
    // with none stays as it is.
    bool keepColours = false;
};

// Afterwards every region satisfies the rules (except the line art and a single region that has no neighbour
// at all), and
// ids are renumbered in scan order.
void MergeRegions(RegionMap& map, const MergeRules& rules, const Progress& progress = {});

}  // namespace hp::levelgen
