// Laying out a level from a picture of known shapes: which regions exist, the stencil index of every
// pixel, the order and colours of the groups, where the numbers go and that they fit; then the limits:
// the same seed gives the same level, at most 64 colours and 9999 regions, a blank picture is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include <opencv2/imgproc.hpp>

#include "LevelgenFixtures.h"
#include "levelgen/Check.h"
#include "levelgen/DetailJson.h"
#include "levelgen/NumberLabel.h"
#include "levelgen/Raster.h"
#include "levelgen/Stencil.h"
#include "support/TempDir.h"

namespace hp::levelgen {
namespace {

using test::SyntheticArtwork;

const LevelRegion& RegionWithIndex(const Level& level, int index) {
    for (const LevelRegion& region : level.regions)
        if (region.index == index) return region;
    throw std::out_of_range("no region " + std::to_string(index));
}

TEST(ComposeLevel, FindsTheShapesAsRegionsAndMergesTheSpeckAndTheLine) {
    const Level& level = SyntheticArtwork().level;
    std::vector<int> indices;
    for (const LevelRegion& region : level.regions) indices.push_back(region.index);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), indices);
}

TEST(ComposeLevel, EveryStencilPixelCarriesItsRegionOrNothingOnBoundaries) {
    // The expected stencil: each shape's index, except on pixels whose 4-neighbour is another region or the
    // ground, which are left out under the outline.
    cv::Mat expected = test::SyntheticIndices();
    const cv::Mat& stencil = SyntheticArtwork().stencil;
    int mismatches = 0;
    std::string first;
    for (int y = 0; y < expected.rows; ++y)
        for (int x = 0; x < expected.cols; ++x) {
            int id = expected.at<int>(y, x);
            bool boundary = (x > 0 && expected.at<int>(y, x - 1) != id) ||
                            (x + 1 < expected.cols && expected.at<int>(y, x + 1) != id) ||
                            (y > 0 && expected.at<int>(y - 1, x) != id) ||
                            (y + 1 < expected.rows && expected.at<int>(y + 1, x) != id);
            cv::Vec4b want = id == 0 || boundary ? cv::Vec4b(0, 0, 0, 0)
                                                 : cv::Vec4b(0, static_cast<std::uint8_t>(id / 256),
                                                             static_cast<std::uint8_t>(id % 256), 255);
            cv::Vec4b got = stencil.at<cv::Vec4b>(y, x);
            if (got != want && mismatches++ == 0) {
                std::ostringstream text;
                text << "(" << x << ", " << y << "): expected " << want << ", got " << got;
                first = text.str();
            }
        }
    EXPECT_EQ(0, mismatches) << "first: " << first;
}

TEST(ComposeLevel, GroupsAreNumberedByAreaLargestFirstWithTheShapesColours) {
    const Level& level = SyntheticArtwork().level;
    struct Expected {
        int number;
        std::string colour;
        std::vector<int> regions;
    };
    // Green band 650 000 pixels, the two reds 600 000, the blue disc about 283 000, yellow 10 000.
    const std::vector<Expected> expected = {
        {1, "28aa46", {3}}, {2, "dc2828", {1, 4}}, {3, "2850dc", {2}}, {4, "f0d228", {5}}};
    ASSERT_EQ(expected.size(), level.groups.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].number, level.groups[i].number);
        EXPECT_EQ(expected[i].colour, HexDigits(level.groups[i].colour)) << "group " << expected[i].number;
        EXPECT_EQ(expected[i].regions, level.groups[i].regions) << "group " << expected[i].number;
        for (int index : expected[i].regions) EXPECT_EQ(expected[i].number, RegionWithIndex(level, index).group);
    }
}

TEST(ComposeLevel, NumbersSitAtThePoleAndTheirDigitsStayOnTheRegion) {
    const LevelArtwork& artwork = SyntheticArtwork();
    for (const LevelRegion& region : artwork.level.regions) {
        int drawn = DrawnFontSize(region.fontSize, region.group);
        TextHalfExtent half = HalfExtentOf(drawn, region.group);
        int left = static_cast<int>(std::floor(region.numberX - half.width));
        int right = static_cast<int>(std::floor(region.numberX + half.width));
        int top = static_cast<int>(std::floor(region.numberY - half.height));
        int bottom = static_cast<int>(std::floor(region.numberY + half.height));
        int off = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                off += StencilIndex(artwork.stencil.at<cv::Vec4b>(y, x)) != region.index;
        EXPECT_EQ(0, off) << "pixels of region " << region.index << "'s number that fall off it (drawn size " << drawn
                          << ")";
        EXPECT_GE(region.fontSize, 1);
        EXPECT_LE(region.fontSize, kMaxFontSize);
    }
    // The rectangle (800 × 700) is widest across: any point of the middle of its long centre line is as far
    // from the boundary. The disc's pole is its centre.
    const LevelRegion& rectangle = RegionWithIndex(artwork.level, 1);
    EXPECT_NEAR(600.0, rectangle.numberX, 51.0);
    EXPECT_NEAR(550.0, rectangle.numberY, 1.0);
    const LevelRegion& disc = RegionWithIndex(artwork.level, 2);
    EXPECT_NEAR(1500.5, disc.numberX, 1.0);
    EXPECT_NEAR(600.5, disc.numberY, 1.0);
    EXPECT_EQ(kMaxFontSize, disc.fontSize);
}

TEST(ComposeLevel, TheSameSeedGivesTheSameLevel) {
    // A smooth gradient has far more colours than asked for, so k-means decides the palette.
    cv::Mat picture(kLevelSide, kLevelSide, CV_8UC3);
    picture.forEach<cv::Vec3b>([](cv::Vec3b& pixel, const int* at) {
        pixel = cv::Vec3b(static_cast<std::uint8_t>(at[1] / 8), static_cast<std::uint8_t>(at[0] / 8),
                          static_cast<std::uint8_t>(255 - at[1] / 16));
    });
    GenerateOptions options{.colours = 12, .minRegion = 300, .seed = 7};
    auto one = ComposeLevel(picture, options);
    auto two = ComposeLevel(picture, options);
    ASSERT_TRUE(one.Ok() && two.Ok());
    EXPECT_EQ(WriteDetailJson(one.Value().level), WriteDetailJson(two.Value().level));
    EXPECT_LE(one.Value().level.groups.size(), 12u);
    EXPECT_EQ(0, cv::norm(one.Value().stencil, two.Value().stencil, cv::NORM_INF));
}

TEST(ComposeLevel, NoiseStaysWithinSixtyFourColours) {
    cv::Mat picture(kLevelSide, kLevelSide, CV_8UC3);
    cv::RNG rng(3);
    rng.fill(picture, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(picture, picture, cv::Size(0, 0), 12);
    auto composed = ComposeLevel(picture, GenerateOptions{.colours = kMaxColours});
    ASSERT_TRUE(composed.Ok()) << composed.ErrorText();
    EXPECT_LE(composed.Value().level.groups.size(), static_cast<std::size_t>(kMaxColours));
}

TEST(ComposeLevel, AtMost9999Regions) {
    // 128 × 128 squares of 16 pixels in two colours: 16384 regions, each big enough when the minimum is 1.
    cv::Mat picture(kLevelSide, kLevelSide, CV_8UC3);
    picture.forEach<cv::Vec3b>([](cv::Vec3b& pixel, const int* at) {
        pixel = (at[0] / 16 + at[1] / 16) % 2 == 0 ? cv::Vec3b(200, 30, 30) : cv::Vec3b(30, 30, 200);
    });
    auto composed = ComposeLevel(picture, GenerateOptions{.minRegion = 1});
    ASSERT_TRUE(composed.Ok()) << composed.ErrorText();
    EXPECT_EQ(static_cast<std::size_t>(kMaxRegions), composed.Value().level.regions.size());
    const LevelRegion& last = composed.Value().level.regions.back();
    EXPECT_EQ(kMaxRegions, last.index);
    // 9999 = 39 × 256 + 15.
    EXPECT_EQ(cv::Vec4b(0, 39, 15, 255),
              composed.Value().stencil.at<cv::Vec4b>(static_cast<int>(last.numberY), static_cast<int>(last.numberX)));

    hp::test::TempDir dir;
    auto files = EncodeLevel(composed.Value(), "many", false);
    ASSERT_TRUE(files.Ok()) << files.ErrorText();
    ASSERT_TRUE(WritePackage(dir.Path() / "many.zip", files.Value().entries, "pw", Encryption::WinZipAes).Ok());
    CheckReport report = CheckPackage(dir.Path() / "many.zip", "many", "pw");
    EXPECT_TRUE(report.Ok()) << testing::PrintToString(report.problems);
    EXPECT_EQ(kMaxRegions, report.regions);
}

TEST(ComposeLevel, ARegionTargetSimplifiesThePictureAndKeepsItsLargestRegions) {
    // The small red square in the band and the yellow square go; the band, the red rectangle and the disc stay.
    auto composed = ComposeLevel(test::SyntheticPicture(), GenerateOptions{.regions = 3});
    ASSERT_TRUE(composed.Ok()) << composed.ErrorText();
    const LevelArtwork& simple = composed.Value();
    ASSERT_EQ(3u, simple.level.regions.size());
    std::vector<std::string> colours;
    for (const LevelGroup& group : simple.level.groups) colours.push_back(HexDigits(group.colour));
    EXPECT_EQ((std::vector<std::string>{"28aa46", "dc2828", "2850dc"}), colours);

    hp::test::TempDir dir;
    auto files = EncodeLevel(simple, "simple", false);
    ASSERT_TRUE(files.Ok()) << files.ErrorText();
    ASSERT_TRUE(WritePackage(dir.Path() / "simple.zip", files.Value().entries, "pw", Encryption::WinZipAes).Ok());
    CheckReport report = CheckPackage(dir.Path() / "simple.zip", "simple", "pw");
    EXPECT_TRUE(report.Ok()) << testing::PrintToString(report.problems);
}

// Cells clipped by winding shapes fall into more pieces than their size promises; the level must still
// come near the number of regions asked for.
TEST(ComposeLevel, AMosaicComesNearItsRegionTarget) {
    // Concentric rings of three colours: every cell that crosses a ring is cut in two or three.
    cv::Mat picture(kLevelSide, kLevelSide, CV_8UC3, cv::Scalar(255, 255, 255));
    const cv::Scalar colours[] = {{200, 60, 60}, {60, 160, 80}, {60, 90, 200}};
    for (int ring = 0; ring < 14; ++ring)
        cv::circle(picture, {1024, 1024}, 980 - ring * 70, colours[ring % 3], cv::FILLED);
    for (int target : {150, 400}) {
        auto composed = ComposeLevel(picture, GenerateOptions{.regions = target});
        ASSERT_TRUE(composed.Ok()) << composed.ErrorText();
        const auto regions = static_cast<int>(composed.Value().level.regions.size());
        EXPECT_LE(regions, target + target / 4) << "target " << target;
        EXPECT_GE(regions, target - target / 4) << "target " << target;
    }
}

TEST(ComposeLevel, ABlankPictureHasNothingToPaint) {
    cv::Mat white(kLevelSide, kLevelSide, CV_8UC3, cv::Scalar(255, 255, 255));
    auto composed = ComposeLevel(white, GenerateOptions{});
    ASSERT_FALSE(composed.Ok());
    EXPECT_NE(std::string::npos, composed.ErrorText().find("nothing to paint")) << composed.ErrorText();
}

}  // namespace
}  // namespace hp::levelgen
