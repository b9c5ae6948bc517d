// Photos: a photo has no flat fills and no ink, only texture and noise, which quantised as they are would
// break into speckle. So a raster picture is first told apart by its character (a drawing has a few
// thousand colours, its fills and their anti-aliased edges; a photo hundreds of thousands), and a photo is
// smoothed with an edge-preserving filter (bilateral, at half size, which also averages the noise
// away) before it is quantised, and its quantised colours are cleaned of speckle by a majority filter
// before regions are found. Drawings pass untouched. Pure functions; any thread.
#pragma once

#include <opencv2/core.hpp>

#include "levelgen/GenerateOptions.h"
#include "levelgen/Progress.h"

namespace hp::levelgen {

// A raster picture with more distinct colours than this is a photo (a drawing saved as a JPEG may count as
// one too, which does it no harm: the smoothing keeps its edges).
inline constexpr int kMaxDrawingColours = 30000;

int DistinctColours(const cv::Mat& rgb);
PictureKind KindOf(const cv::Mat& rgb);

// A photo smoothed for quantising (CV_8UC3, the same size); a drawing is answered as it is.
cv::Mat PreparePicture(const cv::Mat& rgb, PictureKind kind, const Progress& progress = {});

// Every pixel takes the palette entry most of the (2 × radius + 1)² pixels around it have; ties keep the
// lower entry. `labels` is CV_8U with entries below `entries`.
cv::Mat MajorityFilter(const cv::Mat& labels, int entries, int radius, const Progress& progress = {});

}  // namespace hp::levelgen
