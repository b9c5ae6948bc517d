// The boxes the generator writes, mapped through the region renderer's rule: each region's quad must
// cover every one of its stencil pixels. The box's vertical fields count rows from the bottom with
// YMin ≥ YMax; the other order would leave each region's right column and bottom row undrawn.
#include <gtest/gtest.h>

#include <map>

#include "LevelgenFixtures.h"
#include "levelgen/RegionBox.h"
#include "levelgen/Stencil.h"

namespace hp::levelgen {
namespace {

using test::Covers;
using test::QuadOf;
using test::RendererQuad;

// Every stencil pixel of a region that its quad leaves out, counted per region.
std::map<int, int> UncoveredPixels(const cv::Mat& stencil, const std::map<int, PackageBox>& boxes) {
    std::map<int, int> uncovered;
    for (int y = 0; y < stencil.rows; ++y)
        for (int x = 0; x < stencil.cols; ++x) {
            int index = StencilIndex(stencil.at<cv::Vec4b>(y, x));
            if (index < 0) continue;
            auto box = boxes.find(index);
            if (box == boxes.end() || !Covers(QuadOf(box->second), x, y)) ++uncovered[index];
        }
    return uncovered;
}

TEST(BoxRule, TopRowGoesToYMinCountedFromTheBottom) {
    PackageBox box = ToPackageBox({.left = 10, .right = 30, .top = 100, .bottom = 400});
    EXPECT_EQ(10, box.xMin);
    EXPECT_EQ(30, box.xMax);
    EXPECT_EQ(2047 - 100, box.yMin);
    EXPECT_EQ(2047 - 400, box.yMax);
    RendererQuad quad = QuadOf(box);
    EXPECT_TRUE(quad.padded);
    EXPECT_EQ(95, quad.top);
    EXPECT_EQ(405, quad.bottom);
}

TEST(BoxRule, EveryRegionQuadCoversItsPixels) {
    const LevelArtwork& artwork = test::SyntheticArtwork();
    std::map<int, PackageBox> boxes;
    for (const LevelRegion& region : artwork.level.regions) {
        boxes[region.index] = region.box;
        EXPECT_TRUE(QuadOf(region.box).padded) << "region " << region.index;
        EXPECT_GE(region.box.yMin, region.box.yMax) << "region " << region.index;
    }
    EXPECT_EQ((std::map<int, int>{}), UncoveredPixels(artwork.stencil, boxes));
}

TEST(BoxRule, RegionsAtTheFrameClampAndStayCovered) {
    // A region filling the whole picture: its padded corners clamp to 0 and 2048.
    cv::Mat stencil(kLevelSide, kLevelSide, CV_8UC4, cv::Vec4b(0, 0, 7, 255));
    PackageBox box = ToPackageBox({0, kLevelSide - 1, 0, kLevelSide - 1});
    RendererQuad quad = QuadOf(box);
    EXPECT_EQ(0, quad.left);
    EXPECT_EQ(2048, quad.right);
    EXPECT_EQ(0, quad.top);
    EXPECT_EQ(2048, quad.bottom);
    EXPECT_EQ((std::map<int, int>{}), UncoveredPixels(stencil, {{7, box}}));
}

TEST(BoxRule, TheOtherVerticalOrderLeavesPixelsUndrawn) {
    const LevelArtwork& artwork = test::SyntheticArtwork();
    std::map<int, PackageBox> swapped;
    for (const LevelRegion& region : artwork.level.regions) {
        PackageBox box = region.box;
        std::swap(box.yMin, box.yMax);
        swapped[region.index] = box;
    }
    std::map<int, int> uncovered = UncoveredPixels(artwork.stencil, swapped);
    EXPECT_EQ(artwork.level.regions.size(), uncovered.size()) << "every region should lose its last row and column";
}

}  // namespace
}  // namespace hp::levelgen
