// Pixel geometry of a region map: which pixels lie on a boundary between two regions (or a region and the
// ground), and how far every pixel is from the nearest boundary. The outline is drawn from these, the
// stencil leaves boundary pixels out, and merging and number placement measure how much room a region
// has. Pure functions; any thread.
#pragma once

#include <algorithm>

#include <opencv2/core.hpp>

namespace hp::levelgen {

// CV_8U: 255 where a 4-neighbour has another id, else 0. The frame of the picture is no boundary.
cv::Mat BoundaryPixels(const cv::Mat& ids);

// CV_32F: the Euclidean distance from each pixel's centre to the nearest boundary pixel's centre; 0 on
// boundary pixels. A picture without boundaries answers a large value everywhere.
cv::Mat BoundaryDistance(const cv::Mat& boundary);

// How much room a pixel has inside its region: its boundary distance, or its distance to the outside of
// the picture when that is nearer, so that no region counts the frame as room.
inline float InteriorDistance(const cv::Mat& boundaryDistance, int x, int y) {
    float toFrame = static_cast<float>(std::min({x + 1, y + 1, boundaryDistance.cols - x, boundaryDistance.rows - y}));
    return std::min(boundaryDistance.at<float>(y, x), toFrame);
}

// The largest rectangle of a picture's aspect that fits a square of `side`, centred: where a picture is
// drawn on the level.
inline cv::Rect2d FitCentred(double width, double height, double side) {
    const double scale = std::min(side / width, side / height);
    const double w = width * scale, h = height * scale;
    return {(side - w) / 2, (side - h) / 2, w, h};
}

}  // namespace hp::levelgen
