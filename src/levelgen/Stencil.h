// The stencil image, by which the game knows which region a pixel belongs to: every pixel of region i is
// (0, i / 256, i % 256, 255); boundary pixels, under the outline, and the ground are (0, 0, 0, 0). Pure
// function; any thread.
#pragma once

#include <opencv2/core.hpp>

namespace hp::levelgen {

// CV_8UC4 RGBA from a region map's ids (0 = ground) and its BoundaryPixels.
cv::Mat DrawStencil(const cv::Mat& ids, const cv::Mat& boundary);

// The region index a stencil pixel names, or -1 for a pixel of no region (alpha 0).
inline int StencilIndex(const cv::Vec4b& rgba) { return rgba[3] == 0 ? -1 : rgba[1] * 256 + rgba[2]; }

}  // namespace hp::levelgen
