// The regions of a quantised picture: every 4-connected area of one palette entry is a region, except the
// white areas that touch the frame, which are the ground around the picture and belong to no region. The
// generator's third step, followed by merging (Merge.h). Pure functions; any thread.
#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "levelgen/Quantise.h"

namespace hp::levelgen {

struct RegionMap {
    cv::Mat ids;             // CV_32S, one id per pixel: 0 is the ground, 1..Count() a region
    std::vector<int> entry;  // the palette entry of each id; entry[0], the ground, is -1

    int Count() const { return static_cast<int>(entry.size()) - 1; }
};

// Ids are given in the order in which a top-to-bottom, left-to-right scan first meets each region.
RegionMap FindRegions(const Quantised& quantised);

// The same map with ids renumbered in scan order; `entry` follows.
void RenumberInScanOrder(RegionMap& map);

}  // namespace hp::levelgen
