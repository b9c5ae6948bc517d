/*
 * Sorts pictures into drawings and photos by counting colours, smooths photos, and cleans up label
 * maps by majority vote. The kind found by KindOf decides whether PreparePicture changes anything,
 * while MajorityFilter works separately on labels made from a picture.
 */
#include "levelgen/Photo.h"

#include <opencv2/imgproc.hpp>

namespace hp::levelgen {

namespace {
// The bilateral filter at half size: its window, and how far apart two colours (in 8-bit steps) and two
// pixels may be and still be averaged. Two passes flatten texture that one leaves as blotches.
constexpr int kSmoothingWindow = 9;
constexpr double kSmoothingColour = 28.0;
constexpr double kSmoothingSpace = 6.0;
constexpr int kSmoothingPasses = 2;
}  // namespace

int DistinctColours(const cv::Mat& rgb) {
    // One flag for each possible 24-bit colour makes the count exact, with a cost that does not
    // depend on how many colours there are.
    std::vector<bool> seen(std::size_t{1} << 24, false);
    int distinct = 0;
    for (int y = 0; y < rgb.rows; ++y) {
        const cv::Vec3b* row = rgb.ptr<cv::Vec3b>(y);
        for (int x = 0; x < rgb.cols; ++x) {
            const std::size_t key = static_cast<std::size_t>(row[x][0]) << 16 | row[x][1] << 8 | row[x][2];
            if (!seen[key]) {
                seen[key] = true;
                ++distinct;
            }
        }
    }
    return distinct;
}

PictureKind KindOf(const cv::Mat& rgb) {
    return DistinctColours(rgb) > kMaxDrawingColours ? PictureKind::Photo : PictureKind::Drawing;
}

cv::Mat PreparePicture(const cv::Mat& rgb, PictureKind kind, const Progress& progress) {
    // The returned Mat shares its pixels with `rgb`, so writing to one changes the other.
    if (kind == PictureKind::Drawing) return rgb;
    cv::Mat small;
    cv::resize(rgb, small, rgb.size() / 2, 0, 0, cv::INTER_AREA);
    for (int pass = 0; pass < kSmoothingPasses; ++pass) {
        progress.At(static_cast<float>(pass) / kSmoothingPasses * 0.9f);
        // bilateralFilter cannot work in place, so each pass needs a fresh output.
        cv::Mat smoothed;
        cv::bilateralFilter(small, smoothed, kSmoothingWindow, kSmoothingColour, kSmoothingSpace);
        small = smoothed;
    }
    cv::Mat prepared;
    cv::resize(small, prepared, rgb.size(), 0, 0, cv::INTER_LINEAR);
    progress.At(1.0f);
    return prepared;
}

cv::Mat MajorityFilter(const cv::Mat& labels, int entries, int radius, const Progress& progress) {
    const cv::Size window(2 * radius + 1, 2 * radius + 1);
    cv::Mat best(labels.size(), CV_16U, cv::Scalar(0));
    cv::Mat result = labels.clone();
    for (int entry = 0; entry < entries; ++entry) {
        progress.AtStep(entry, entries, 1);
        cv::Mat mine = labels == entry, count;
        if (cv::countNonZero(mine) == 0) continue;
        // The comparison yields 0 or 255; dividing by 255 makes the window's sum a count. Sixteen
        // bits are needed because a radius of 8 already covers 289 pixels.
        mine.convertTo(mine, CV_16U, 1.0 / 255);
        cv::boxFilter(mine, count, CV_16U, window, cv::Point(-1, -1), false, cv::BORDER_REPLICATE);
        // Strictly greater, with entries visited in rising order, is what lets the lower entry win
        // a tie.
        cv::Mat more = count > best;
        count.copyTo(best, more);
        result.setTo(entry, more);
    }
    progress.At(1.0f);
    return result;
}

}  // namespace hp::levelgen
