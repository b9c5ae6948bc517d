/*
 * Sorts the ink of a quantised picture by how wide a disc fits inside it. Ink too narrow for the
 * smaller radius is line at once, ink that holds the larger one is left to be painted, and what
 * lies between is split into connected pieces and judged by its shape. One distance transform of
 * the ink serves all three steps.
 */
#include "levelgen/LineArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace hp::levelgen {

namespace {

// The ink pixels within `radius` of a pixel that lies more than `radius` inside the ink: the union of the
// discs wider than `radius` that fit inside it (a morphological opening by a disc).
cv::Mat CoveredByDiscs(const cv::Mat& depth, float radius) {
    cv::Mat notCore = depth <= radius;
    // Without a core pixel the mask has no zero for the distance transform to measure to, so the
    // empty answer is given here.
    if (cv::countNonZero(notCore) == static_cast<int>(notCore.total()))
        return cv::Mat(depth.size(), CV_8U, cv::Scalar(0));
    cv::Mat toCore;
    cv::distanceTransform(notCore, toCore, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F);
    return toCore <= radius;
}

// The long strokes among `strokes` (CV_8U, nonzero on stroke pixels), judged one connected piece at a time.
cv::Mat LongStrokes(const cv::Mat& strokes, const cv::Mat& depth) {
    cv::Mat pieces, stats, centroids;
    const int count = cv::connectedComponentsWithStats(strokes, pieces, stats, centroids, 8, CV_32S);
    // The greatest depth in a piece is the radius of its widest disc. Label 0 is the background
    // and is skipped.
    std::vector<float> widest(count, 0.0f);
    for (int y = 0; y < pieces.rows; ++y) {
        const int* piece = pieces.ptr<int>(y);
        const float* inside = depth.ptr<float>(y);
        for (int x = 0; x < pieces.cols; ++x)
            if (piece[x] > 0) widest[piece[x]] = std::max(widest[piece[x]], inside[x]);
    }
    cv::Mat isLong(1, count, CV_8U, cv::Scalar(0));
    for (int piece = 1; piece < count; ++piece) {
        double disc = std::numbers::pi * widest[piece] * widest[piece];
        // At a depth of 20 the disc covers about 1257 pixels, so the piece needs about 5027: a
        // stroke 40 wide has to be some 126 long.
        if (stats.at<int>(piece, cv::CC_STAT_AREA) >= kMinStrokeElongation * disc) isLong.at<std::uint8_t>(piece) = 255;
    }
    cv::Mat line(strokes.size(), CV_8U);
    for (int y = 0; y < pieces.rows; ++y) {
        const int* piece = pieces.ptr<int>(y);
        std::uint8_t* out = line.ptr<std::uint8_t>(y);
        for (int x = 0; x < pieces.cols; ++x) out[x] = isLong.at<std::uint8_t>(piece[x]);
    }
    return line;
}

}  // namespace

cv::Mat FindLineArt(const Quantised& quantised, float scale, const Progress& progress) {
    const float maxRadius = kMaxLineRadius * scale;
    // The lookup table needs all 256 entries; those past the palette's end stay 0.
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

    cv::Mat depth;
    // Depth is the distance to the nearest pixel that is not ink. The picture's frame does not
    // count as one, so ink touching it measures deeper.
    cv::distanceTransform(ink, depth, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F);
    progress.At(0.25f);
    cv::Mat thick = ink & CoveredByDiscs(depth, maxRadius);
    progress.At(0.5f);
    cv::Mat thin = ink & ~thick;
    // At scale 1 a stroke 20 wide is about 10 deep and already in `thin`; one 60 wide, about 30
    // deep, lands here; a shape 200 wide is covered by the larger discs and drops out.
    cv::Mat strokes = thick & ~CoveredByDiscs(depth, kMaxStrokeRadius * scale);
    progress.At(0.75f);
    cv::Mat line = thin | LongStrokes(strokes, depth);
    progress.At(1.0f);
    return line;
}

}  // namespace hp::levelgen
