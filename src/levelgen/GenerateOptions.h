// The generator's settings for one level, and the three details a player picks from, tuned apart for
// drawings and for photos. Plain values; any thread.
#pragma once

#include <cstdint>

#include "levelgen/Merge.h"
#include "levelgen/Quantise.h"

namespace hp::levelgen {

// What a picture is like, which decides how it is prepared and cut (Photo.h).
enum class PictureKind { Drawing, Photo };

struct GenerateOptions {
    int colours = kDefaultColours;
    int minRegion = kDefaultMinRegion;
    // The level's detail, a target number of regions: fewer than the picture gives merges the smallest into
    // their neighbours, more cuts the large ones into mosaic pieces (Subdivide.h). 0: as the picture gives.
    int regions = 0;
    std::uint64_t seed = 1;
    // The narrowest a region may be, in pixels: twice the disc that must fit inside it.
    float minWidth = 2 * kMinInteriorRadius;
    // A photo's quantised colours are cleaned of speckle before regions are found.
    PictureKind kind = PictureKind::Drawing;
    // The picture's side over kLevelSide. A preview is cut from a smaller picture, with every length and
    // area above, and those of the line art and the outline, scaled to match, so it looks like the level.
    float scale = 1.0f;
};

enum class Detail { Simple, Medium, Detailed };

// The generator's settings for a detail the player picks; every one of them makes regions a finger can
// hit at the painting page's largest zoom (TouchTarget.h).
GenerateOptions OptionsFor(Detail detail, PictureKind kind = PictureKind::Drawing);

}  // namespace hp::levelgen
