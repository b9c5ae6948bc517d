/*
 * Marks the pixels where region ids change and measures every pixel's distance to those marks.
 */
#include "levelgen/Geometry.h"

#include <opencv2/imgproc.hpp>

namespace hp::levelgen {

cv::Mat BoundaryPixels(const cv::Mat& ids) {
    cv::Mat boundary(ids.size(), CV_8U, cv::Scalar(0));
    for (int y = 0; y < ids.rows; ++y) {
        const int* row = ids.ptr<int>(y);
        const int* below = y + 1 < ids.rows ? ids.ptr<int>(y + 1) : nullptr;
        std::uint8_t* out = boundary.ptr<std::uint8_t>(y);
        std::uint8_t* outBelow = below != nullptr ? boundary.ptr<std::uint8_t>(y + 1) : nullptr;
        for (int x = 0; x < ids.cols; ++x) {
            // Each pair is compared once, and both its pixels are marked: a row 1 1 2 2 gives 0
            // 255 255 0.
            if (x + 1 < ids.cols && row[x + 1] != row[x]) out[x] = out[x + 1] = 255;
            if (below != nullptr && below[x] != row[x]) out[x] = outBelow[x] = 255;
        }
    }
    return boundary;
}

cv::Mat BoundaryDistance(const cv::Mat& boundary) {
    // distanceTransform measures to the nearest zero, so the mask is inverted to make the boundary
    // pixels zero.
    cv::Mat open = boundary == 0;
    cv::Mat distance;
    cv::distanceTransform(open, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F);
    return distance;
}

}  // namespace hp::levelgen
