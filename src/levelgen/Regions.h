// The regions of a quantised picture: every 4-connected area of one palette entry is a region, except the
// white areas that touch the frame, which are the ground around the picture and belong to no region, and
// the line art (LineArt.h), which is one pseudo-region through merging, so that the slivers it encloses
// join it, and is taken out of the map afterwards. The generator's third step, around merging (Merge.h).
// Pure functions; any thread.
#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "levelgen/Progress.h"
#include "levelgen/Quantise.h"

namespace hp::levelgen {

// The entry of the line art's pseudo-region.
inline constexpr int kLineArtEntry = -2;

struct RegionMap {
    cv::Mat ids;             // CV_32S, one id per pixel: 0 is the ground, 1..Count() a region
    std::vector<int> entry;  // the palette entry of each id; entry[0], the ground, is -1

    int Count() const { return static_cast<int>(entry.size()) - 1; }
};

// Ids are given in the order in which a top-to-bottom, left-to-right scan first meets each region. The
// pixels of `lineArt` (CV_8U, nonzero on line art; may be empty) all get one id, with kLineArtEntry.
RegionMap FindRegions(const Quantised& quantised, const cv::Mat& lineArt = {}, const Progress& progress = {});

// Gives the line art's pixels to the ground and renumbers the rest in scan order. Answers the line art's
// pixels (CV_8U, 255 on them), all zero when the map has none.
cv::Mat TakeLineArt(RegionMap& map);

// The same map with ids renumbered in scan order; `entry` follows.
void RenumberInScanOrder(RegionMap& map);

}  // namespace hp::levelgen
