// Dark line art folded into the outline: a black stroke between two shapes, thin or bold, is no region, its
// pixels are off the stencil and dark in the outline, while a black area wide enough to paint stays a region;
// the package still passes the check.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "levelgen/Check.h"
#include "levelgen/MakeLevel.h"
#include "levelgen/Outline.h"
#include "levelgen/Raster.h"
#include "levelgen/Stencil.h"
#include "support/TempDir.h"

namespace hp::levelgen {
namespace {

// A red and a blue rectangle either side of a vertical black stroke of the given width, which runs out
// onto the ground above and below them, and a black square of 500 pixels.
const cv::Rect kBlackSquare(700, 1300, 500, 500);

cv::Mat StrokePicture(int width) {
    cv::Mat picture(kLevelSide, kLevelSide, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::rectangle(picture, cv::Rect(200, 200, 800, 800), cv::Scalar(220, 40, 40), cv::FILLED, cv::LINE_8);
    cv::rectangle(picture, cv::Rect(1000, 200, 800, 800), cv::Scalar(40, 80, 220), cv::FILLED, cv::LINE_8);
    cv::rectangle(picture, cv::Rect(1000 - width / 2, 150, width, 900), cv::Scalar(0, 0, 0), cv::FILLED, cv::LINE_8);
    cv::rectangle(picture, kBlackSquare, cv::Scalar(0, 0, 0), cv::FILLED, cv::LINE_8);
    return picture;
}

int GroupOf(const Level& level, int index) {
    for (const LevelRegion& region : level.regions)
        if (region.index == index) return region.group;
    return 0;
}

struct StrokeCase {
    int width;
    bool folded;  // line art, else a region to paint
};

// A black blot as wide as a bold stroke but short, such as a pupil, stays a region.
TEST(LineArt, AStubbyBlotAsWideAsABoldStrokeStaysARegion) {
    cv::Mat picture = StrokePicture(8);
    cv::circle(picture, cv::Point(1500, 1500), 30, cv::Scalar(0, 0, 0), cv::FILLED);
    auto composed = ComposeLevel(picture, GenerateOptions{});
    ASSERT_TRUE(composed.Ok()) << composed.ErrorText();
    EXPECT_GT(StencilIndex(composed.Value().stencil.at<cv::Vec4b>(1500, 1500)), 0);
    EXPECT_EQ(4u, composed.Value().level.regions.size());
}

class Stroke : public testing::TestWithParam<StrokeCase> {};

TEST_P(Stroke, IsFoldedIntoTheOutlineWhenThin) {
    const StrokeCase stroke = GetParam();
    auto composed = ComposeLevel(StrokePicture(stroke.width), GenerateOptions{});
    ASSERT_TRUE(composed.Ok()) << composed.ErrorText();
    const LevelArtwork& art = composed.Value();

    // Red, blue and the black square, and the stroke too when it is wide.
    EXPECT_EQ(stroke.folded ? 3u : 4u, art.level.regions.size());
    int squareIndex = StencilIndex(art.stencil.at<cv::Vec4b>(kBlackSquare.y + 250, kBlackSquare.x + 250));
    ASSERT_GT(squareIndex, 0);
    EXPECT_EQ("000000", HexDigits(art.level.groups[GroupOf(art.level, squareIndex) - 1].colour));
    EXPECT_EQ(0, art.outline.at<cv::Vec4b>(kBlackSquare.y + 250, kBlackSquare.x + 250)[3]);

    const cv::Rect line(1000 - stroke.width / 2, 150, stroke.width, 900);
    int onStencil = 0, faint = 0;
    for (int y = line.y; y < line.y + line.height; ++y)
        for (int x = line.x; x < line.x + line.width; ++x) {
            onStencil += art.stencil.at<cv::Vec4b>(y, x)[3] != 0;
            // The blur softens the stroke's two outermost pixels; everything inside them is solid line.
            bool inner =
                x >= line.x + 2 && x + 2 < line.x + line.width && y >= line.y + 2 && y + 2 < line.y + line.height;
            faint += inner && art.outline.at<cv::Vec4b>(y, x)[3] != 255;
        }
    if (stroke.folded) {
        EXPECT_EQ(0, onStencil) << "stroke pixels on the stencil";
        EXPECT_EQ(0, faint) << "inner stroke pixels not solid in the outline";
        const cv::Vec4b middle = art.outline.at<cv::Vec4b>(600, 1000);
        EXPECT_EQ(cv::Vec4b(kLineColour.r, kLineColour.g, kLineColour.b, 255), middle);
        EXPECT_EQ(cv::Vec3b(kLineColour.r, kLineColour.g, kLineColour.b), art.painted.at<cv::Vec3b>(600, 1000));
    } else {
        EXPECT_GT(onStencil, 0) << "a band wider than any stroke is a region to paint";
    }

    hp::test::TempDir dir;
    auto files = EncodeLevel(art, "stroke", false);
    ASSERT_TRUE(files.Ok()) << files.ErrorText();
    ASSERT_TRUE(WritePackage(dir.Path() / "stroke.zip", files.Value().entries, "pw", Encryption::WinZipAes).Ok());
    CheckReport report = CheckPackage(dir.Path() / "stroke.zip", "stroke", "pw");
    EXPECT_TRUE(report.Ok()) << testing::PrintToString(report.problems);
    EXPECT_EQ(static_cast<int>(art.level.regions.size()), report.regions);
}

INSTANTIATE_TEST_SUITE_P(Widths, Stroke,
                         testing::Values(StrokeCase{8, true}, StrokeCase{20, true}, StrokeCase{40, true},
                                         StrokeCase{90, true}, StrokeCase{120, false}),
                         [](const testing::TestParamInfo<StrokeCase>& info) {
                             return std::to_string(info.param.width) + "px";
                         });

}  // namespace
}  // namespace hp::levelgen
