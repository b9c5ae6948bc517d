// The line art of a level and the finished picture. The outline is a dark, anti-aliased line along every
// region boundary, and the picture's own line art in full, on a transparent ground; the painted picture is every region
// in its group's colour under that line, the look of a finished level (the coloured image of a Color level and the
// thumbnail). Pure functions; any thread.
#pragma once

#include <opencv2/core.hpp>

#include "levelgen/Level.h"
#include "levelgen/Regions.h"

namespace hp::levelgen {

inline constexpr float kLineWidth = 4.5f;  // pixels of the 2048 picture, across the boundary
inline constexpr Rgb kLineColour{40, 40, 40};
// The cuts between the mosaic pieces of one shape (Subdivide.h) are thinner and fainter than the picture's
// own lines, so that the finished picture still reads as the drawing.
inline constexpr float kCutWidth = 3.0f;
inline constexpr float kCutOpacity = 0.4f;

// CV_8UC4 RGBA from BoundaryDistance of the region map and the line art taken from it (CV_8U, nonzero on
// line art; may be empty). With `cutDistance`, the BoundaryDistance of the map after subdivision,
// `boundaryDistance` is that of the shapes before it, and the cuts are drawn faint.
// `scale` is the picture's side over kLevelSide, by which the lines thin for a smaller picture.
cv::Mat DrawOutline(const cv::Mat& boundaryDistance, const cv::Mat& lineArt = {}, const cv::Mat& cutDistance = {},
                    float scale = 1.0f);

// CV_8UC3 RGB: each region in its group's colour, the ground white, the outline drawn over both.
cv::Mat PaintPicture(const RegionMap& map, const Level& level, const cv::Mat& outline);

}  // namespace hp::levelgen
