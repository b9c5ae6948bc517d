/*
 * Draws overview pictures from opened packages: a row of four panels for one level, and a grid of
 * finished pictures for many. Each panel is made at the art's full size or reduced first, then
 * copied into its cell of a white canvas, and captions go into the band below. Lines and borders
 * are drawn after the copying, which would otherwise cover them. All colours here are in RGB
 * order, unlike OpenCV's usual BGR, so a caller that saves or shows the result must keep that in
 * mind.
 */
#include "levelgen/PackageViews.h"

#include <algorithm>
#include <cstdint>

#include <opencv2/imgproc.hpp>

#include "levelgen/NumberLabel.h"

namespace hp::levelgen {

namespace {

const cv::Scalar kWhite(255, 255, 255);
const cv::Scalar kLabelInk(50, 50, 50);
const cv::Scalar kNumberInk(200, 20, 20);
const cv::Scalar kPositionMark(20, 90, 220);
constexpr int kLabelFont = cv::FONT_HERSHEY_SIMPLEX;
constexpr double kLabelScale = 0.5;

// Blends with white by alpha, rounding to nearest: alpha 0 gives 255, and alpha 255 gives the
// pixel's own value.
cv::Mat OverWhite(const cv::Mat& rgba) {
    cv::Mat out(rgba.size(), CV_8UC3);
    for (int y = 0; y < rgba.rows; ++y) {
        const cv::Vec4b* in = rgba.ptr<cv::Vec4b>(y);
        cv::Vec3b* line = out.ptr<cv::Vec3b>(y);
        for (int x = 0; x < rgba.cols; ++x)
            for (int c = 0; c < 3; ++c)
                line[x][c] = static_cast<std::uint8_t>((255 * (255 - in[x][3]) + in[x][c] * in[x][3] + 127) / 255);
    }
    return out;
}

// Forces a square without keeping proportions. Area averaging lets thin outlines fade when
// reduced, where picking single pixels would break them up.
cv::Mat Shrunk(const cv::Mat& picture, int side) {
    cv::Mat out;
    cv::resize(picture, out, cv::Size(side, side), 0, 0, cv::INTER_AREA);
    return out;
}

cv::Mat StencilInRandomColours(const cv::Mat& indices) {
    cv::Mat out(indices.size(), CV_8UC3);
    for (int y = 0; y < indices.rows; ++y) {
        const int* ids = indices.ptr<int>(y);
        cv::Vec3b* line = out.ptr<cv::Vec3b>(y);
        for (int x = 0; x < indices.cols; ++x)
            line[x] = ids[x] < 0 ? cv::Vec3b(255, 255, 255) : RandomRegionColour(ids[x]);
    }
    return out;
}

// The outline over a faint copy of the finished picture, each region's number drawn where and as large
// as the game will draw it, and its exact position marked with a dot.
cv::Mat NumbersPanel(const PackageArt& art, int side) {
    cv::Mat faint;
    // Keeps 30% of the picture and adds 70% white, so a channel of 55 becomes 16.5 + 178.5 = 195
    // and the numbers stand out.
    cv::addWeighted(art.painted, 0.3, cv::Mat(art.painted.size(), CV_8UC3, kWhite), 0.7, 0.0, faint);
    cv::Mat panel = Shrunk(faint, side);
    cv::Mat line = Shrunk(OverWhite(art.outline), side);
    // Takes the darker value per channel: dark outlines show, while the white around them leaves
    // the faint picture unchanged.
    cv::min(panel, line, panel);
    // One factor serves both axes, which relies on square art. With 2048 columns and a side of 512
    // it is 0.25, so a number at x = 1000 lands at 250.
    const double scale = static_cast<double>(side) / art.indices.cols;
    for (const LevelRegion& region : art.level.regions) {
        const std::string digits = std::to_string(region.group);
        double height = DrawnFontSize(region.fontSize, region.group) * kDigitHeight * scale;
        int baseline = 0;
        cv::Size unit = cv::getTextSize(digits, kLabelFont, 1.0, 1, &baseline);
        // Text is measured at scale 1 and scaled to the wanted height: 11 pixels wanted against 22
        // measured gives 0.5. The floor of 0.2 keeps tiny numbers from vanishing, so those are
        // drawn larger than true size.
        double fontScale = std::max(0.2, height / unit.height);
        int thickness = std::max(1, static_cast<int>(fontScale * 1.5));
        cv::Size size = cv::getTextSize(digits, kLabelFont, fontScale, thickness, &baseline);
        cv::Point centre(static_cast<int>(region.numberX * scale), static_cast<int>(region.numberY * scale));
        // putText wants the bottom left corner of the text and y grows downwards, hence left by
        // half the width and down by half the height. A 20 by 10 text centred on (100, 100) starts
        // at (90, 105).
        cv::putText(panel, digits, centre + cv::Point(-size.width / 2, size.height / 2), kLabelFont, fontScale,
                    kNumberInk, thickness, cv::LINE_AA);
        cv::circle(panel, centre, 1, kPositionMark, cv::FILLED);
    }
    return panel;
}

void DrawLabel(cv::Mat& canvas, const std::string& label, int left, int top, int width) {
    std::string text = label;
    int baseline = 0;
    // Drops characters from the end until the text fits with 4 pixels free on either side; in a
    // cell too narrow for any, it ends up empty.
    while (!text.empty() && cv::getTextSize(text, kLabelFont, kLabelScale, 1, &baseline).width > width - 8)
        text.pop_back();
    cv::putText(canvas, text, cv::Point(left + 4, top + kLabelBand - 7), kLabelFont, kLabelScale, kLabelInk, 1,
                cv::LINE_AA);
}

}  // namespace

cv::Vec3b RandomRegionColour(int index) {
    // A multiplicative hash spreads neighbouring indices over the hue circle; the floor keeps every
    // colour light enough to tell from the white gaps between regions.
    std::uint32_t hash = static_cast<std::uint32_t>(index + 1) * 2654435761u;
    // Scales a hash byte to 0..180 and adds 40, so channels lie in 40..220 and no region comes out
    // white. Index 0 hashes to 0x9E3779B1, whose low three bytes B1, 79 and 37 give (164, 125,
    // 78).
    auto channel = [&](int shift) { return static_cast<std::uint8_t>(40 + ((hash >> shift) & 0xFF) * 180 / 255); };
    return cv::Vec3b(channel(0), channel(8), channel(16));
}

cv::Mat DrawPreviewRow(const PackageArt& art, int side, const std::string& label) {
    cv::Mat row(side + kLabelBand, side * kPreviewPanels, CV_8UC3, kWhite);
    const cv::Mat panels[kPreviewPanels] = {Shrunk(OverWhite(art.outline), side),
                                            Shrunk(StencilInRandomColours(art.indices), side),
                                            Shrunk(art.painted, side), NumbersPanel(art, side)};
    // Each panel must match its cell in size and type, or copyTo would allocate a new matrix and
    // leave the row untouched.
    for (int i = 0; i < kPreviewPanels; ++i) panels[i].copyTo(row(cv::Rect(i * side, 0, side, side)));
    for (int i = 1; i < kPreviewPanels; ++i)
        cv::line(row, cv::Point(i * side, 0), cv::Point(i * side, side - 1), kLabelInk, 1);
    // The counts follow the label, so they are cut first when the text is too long.
    DrawLabel(row,
              label + "  (" + std::to_string(art.level.regions.size()) + " regions, " +
                  std::to_string(art.level.groups.size()) + " groups)",
              0, side, side * kPreviewPanels);
    return row;
}

cv::Mat DrawContactSheet(const std::vector<SheetTile>& tiles, int tileSide, int columns) {
    const int count = static_cast<int>(tiles.size());
    // Fewer tiles than columns narrow the sheet. The lower bound of 1 avoids dividing by zero, and
    // with no tiles the result is a single blank cell.
    const int used = std::max(1, std::min(columns, count));
    // Rounds up so that a part-filled last row gets its space: 7 tiles in 3 columns need (7 + 2) /
    // 3 = 3 rows.
    const int rows = std::max(1, (count + used - 1) / used);
    const int cellHeight = tileSide + kLabelBand;
    cv::Mat sheet(rows * cellHeight, used * tileSide, CV_8UC3, kWhite);
    for (int i = 0; i < count; ++i) {
        int left = (i % used) * tileSide, top = (i / used) * cellHeight;
        Shrunk(tiles[i].painted, tileSide).copyTo(sheet(cv::Rect(left, top, tileSide, tileSide)));
        cv::rectangle(sheet, cv::Rect(left, top, tileSide, tileSide), cv::Scalar(210, 210, 210), 1);
        DrawLabel(sheet, tiles[i].label, left, top + tileSide, tileSide);
    }
    return sheet;
}

}  // namespace hp::levelgen
