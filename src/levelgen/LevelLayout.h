// Laying out a level from its final region map: colour groups numbered by area, largest first; each
// region's box over its stencil pixels; its number at the pole of inaccessibility (the pixel farthest
// from the region's boundary), with the largest font size that fits there. Pure function; any thread.
#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "levelgen/Level.h"
#include "levelgen/Regions.h"

namespace hp::levelgen {

// The room kept between a number's text and its region's boundary pixels, so the digits stay on the
// region's own stencil pixels and off the dark core of the outline.
inline constexpr float kNumberClearance = 2.0f;

// `boundary` and `distance` are BoundaryPixels and BoundaryDistance of `map.ids`. Region indices are the
// map's ids. Every region must keep at least one pixel off the boundary, which merging guarantees.
Level LayOutLevel(const RegionMap& map, const std::vector<Rgb>& palette, const cv::Mat& boundary,
                  const cv::Mat& distance);

}  // namespace hp::levelgen
