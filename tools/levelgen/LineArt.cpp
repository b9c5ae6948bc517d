#include "levelgen/LineArt.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

namespace hp::levelgen {

cv::Mat FindLineArt(const Quantised& quantised, float maxRadius) {
    cv::Mat inkOfEntry(1, 256, CV_8U, cv::Scalar(0));
    bool anyInk = false;
    for (std::size_t entry = 0; entry < quantised.palette.size(); ++entry) {
        Lab lab = ToLab(quantised.palette[entry]);
        if (lab.l < kInkLightness && std::hypot(lab.a, lab.b) < kInkChroma) {
            inkOfEntry.at<std::uint8_t>(static_cast<int>(entry)) = 255;
            anyInk = true;
        }
    }
    if (!anyInk) return cv::Mat(quantised.labels.size(), CV_8U, cv::Scalar(0));
    cv::Mat ink;
    cv::LUT(quantised.labels, inkOfEntry, ink);

    // The thick parts of the ink are the union of the discs wider than a line that fit inside it: every ink
    // pixel within that radius of a pixel that far from the ink's edge. What is left over is the line art.
    cv::Mat depth;
    cv::distanceTransform(ink, depth, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F);
    cv::Mat notCore = depth <= maxRadius;
    if (cv::countNonZero(notCore) == static_cast<int>(notCore.total())) return ink;
    cv::Mat toCore;
    cv::distanceTransform(notCore, toCore, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F);
    cv::Mat thin = toCore > maxRadius;
    return ink & thin;
}

}  // namespace hp::levelgen
