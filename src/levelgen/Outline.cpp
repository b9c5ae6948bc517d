#include "levelgen/Outline.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace hp::levelgen {

namespace {
// A light blur after the distance ramp smooths the staircase that a pixel-exact boundary would show.
constexpr double kSmoothing = 0.7;

// Boundary pixels lie half a pixel from the edge between two regions, so a pixel's distance to the edge is
// its distance to the nearest boundary pixel plus one half; coverage falls off over a pixel.
cv::Mat LineCoverage(const cv::Mat& boundaryDistance, float width) {
    cv::Mat coverage;
    cv::subtract(cv::Scalar(width / 2.0f), boundaryDistance, coverage);
    cv::threshold(coverage, coverage, 1.0, 1.0, cv::THRESH_TRUNC);
    cv::threshold(coverage, coverage, 0.0, 0.0, cv::THRESH_TOZERO);
    return coverage;
}

}  // namespace

cv::Mat DrawOutline(const cv::Mat& boundaryDistance, const cv::Mat& lineArt, const cv::Mat& cutDistance, float scale) {
    cv::Mat coverage = LineCoverage(boundaryDistance, kLineWidth * scale);
    if (!cutDistance.empty()) coverage = cv::max(coverage, LineCoverage(cutDistance, kCutWidth * scale) * kCutOpacity);
    if (!lineArt.empty()) coverage.setTo(1.0f, lineArt);
    cv::GaussianBlur(coverage, coverage, cv::Size(5, 5), kSmoothing);
    cv::Mat alpha;
    coverage.convertTo(alpha, CV_8U, 255.0);

    cv::Mat outline(boundaryDistance.size(), CV_8UC4, cv::Scalar(kLineColour.r, kLineColour.g, kLineColour.b, 0));
    int toAlpha[] = {0, 3};
    cv::mixChannels(&alpha, 1, &outline, 1, toAlpha, 1);
    return outline;
}

cv::Mat PaintPicture(const RegionMap& map, const Level& level, const cv::Mat& outline) {
    std::vector<cv::Vec3b> colourOf(map.entry.size(), cv::Vec3b(255, 255, 255));
    for (const LevelRegion& region : level.regions) {
        const Rgb& colour = level.groups[region.group - 1].colour;
        colourOf[region.index] = cv::Vec3b(colour.r, colour.g, colour.b);
    }
    cv::Mat picture(map.ids.size(), CV_8UC3);
    for (int y = 0; y < map.ids.rows; ++y) {
        const int* ids = map.ids.ptr<int>(y);
        const cv::Vec4b* line = outline.ptr<cv::Vec4b>(y);
        cv::Vec3b* out = picture.ptr<cv::Vec3b>(y);
        for (int x = 0; x < map.ids.cols; ++x) {
            const cv::Vec3b& fill = colourOf[ids[x]];
            int alpha = line[x][3];
            for (int c = 0; c < 3; ++c)
                out[x][c] = static_cast<std::uint8_t>((fill[c] * (255 - alpha) + line[x][c] * alpha + 127) / 255);
        }
    }
    return picture;
}

}  // namespace hp::levelgen
