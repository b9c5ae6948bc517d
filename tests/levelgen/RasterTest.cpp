// Rasterising inputs: an SVG's drawing is centred and scaled to the square whatever its page; PNGs,
// JPEGs and WebPs keep their aspect on white. Broken and tiny inputs are CommandLineTest's.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "LevelgenFixtures.h"
#include "levelgen/Raster.h"
#include "levelgen/Webp.h"
#include "platform/codec/Image.h"
#include "support/TempDir.h"

namespace hp::levelgen {
namespace {

// The bounding box of the pixels that are not white.
cv::Rect InkBounds(const cv::Mat& rgb) {
    // A pixel counts as white only when all three channels are 250 or more, so slight compression
    // noise on the background is not taken for ink. The mask is inverted because boundingRect
    // measures non-zero pixels; with no ink it returns an empty rectangle.
    cv::Mat white;
    cv::inRange(rgb, cv::Scalar(250, 250, 250), cv::Scalar(255, 255, 255), white);
    return cv::boundingRect(~white);
}

TEST(Raster, CentresAnSvgsDrawingNotItsPage) {
    hp::test::TempDir dir;
    // A red square in the top-left corner of a wide page.
    test::WriteText(dir.Path() / "corner.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="200">)"
                                               R"(<rect x="10" y="10" width="50" height="50" fill="#ff0000"/></svg>)");
    auto raster = RasterisePicture(dir.Path() / "corner.svg");
    ASSERT_TRUE(raster.Ok()) << raster.ErrorText();
    // The size is asserted before any pixel is read, since at() at (1024, 1024) needs a picture at
    // least that large.
    ASSERT_EQ(kLevelSide, raster.Value().rgb.rows);
    ASSERT_EQ(kLevelSide, raster.Value().rgb.cols);
    cv::Rect ink = InkBounds(raster.Value().rgb);
    // 2 % margin on each side: the square spans about 41..2007.
    EXPECT_NEAR(41, ink.x, 2);
    EXPECT_NEAR(41, ink.y, 2);
    // 2 % of 2048 is 40.96, which leaves 2048 - 2 * 40.96 = 1966.08 for the drawing. Had the
    // 400-wide page been fitted instead, the scale of 5.12 would have put the square at 51 with a
    // width of 256.
    EXPECT_NEAR(1966, ink.width, 3);
    EXPECT_NEAR(1966, ink.height, 3);
    EXPECT_EQ(cv::Vec3b(255, 0, 0), raster.Value().rgb.at<cv::Vec3b>(1024, 1024));
}

TEST(Raster, KeepsAPngsAspectOnWhite) {
    hp::test::TempDir dir;
    // Mat takes rows before columns, so this is 200 wide and 100 high.
    cv::Mat wide(100, 200, CV_8UC4, cv::Scalar(0, 0, 255, 255));
    test::WritePng(dir.Path() / "wide.png", wide);
    auto raster = RasterisePicture(dir.Path() / "wide.png");
    ASSERT_TRUE(raster.Ok()) << raster.ErrorText();
    // The width decides the scale: 2048 / 200 = 10.24 makes the height 1024, and half of the
    // remaining 1024 rows lies above it, hence y = 512.
    EXPECT_EQ(cv::Rect(0, 512, 2048, 1024), InkBounds(raster.Value().rgb));
    EXPECT_EQ(cv::Vec3b(0, 0, 255), raster.Value().rgb.at<cv::Vec3b>(1024, 1024));
    // at() takes the row first: row 100 lies in the white band above the picture.
    EXPECT_EQ(cv::Vec3b(255, 255, 255), raster.Value().rgb.at<cv::Vec3b>(100, 1024));
}

TEST(Raster, ReadsAJpeg) {
    hp::test::TempDir dir;
    codec::Image red{.width = 60, .height = 120, .rgba = {}};
    for (int i = 0; i < red.width * red.height; ++i) red.rgba.insert(red.rgba.end(), {230, 20, 20, 255});
    std::vector<std::uint8_t> jpeg = codec::EncodeJpeg(red, 90).Value();
    test::WriteText(dir.Path() / "tall.jpg", std::string(jpeg.begin(), jpeg.end()));
    auto raster = RasterisePicture(dir.Path() / "tall.jpg");
    ASSERT_TRUE(raster.Ok()) << raster.ErrorText();
    // Here the height decides: 60 of 120 becomes 1024 of 2048, with 512 white columns on the left.
    EXPECT_EQ(cv::Rect(512, 0, 1024, 2048), InkBounds(raster.Value().rgb));
    cv::Vec3b centre = raster.Value().rgb.at<cv::Vec3b>(1024, 1024);
    EXPECT_NEAR(230, centre[0], 6);
    EXPECT_NEAR(20, centre[1], 6);
}

TEST(Raster, ReadsAWebP) {
    hp::test::TempDir dir;
    cv::Mat green(90, 180, CV_8UC3, cv::Scalar(30, 160, 60));
    Result<Bytes> webp = EncodeLossy(green, 95);
    ASSERT_TRUE(webp.Ok()) << webp.ErrorText();
    test::WriteText(dir.Path() / "wide.webp", std::string(webp.Value().begin(), webp.Value().end()));
    auto raster = RasterisePicture(dir.Path() / "wide.webp");
    ASSERT_TRUE(raster.Ok()) << raster.ErrorText();
    EXPECT_EQ(cv::Rect(0, 512, 2048, 1024), InkBounds(raster.Value().rgb));
    cv::Vec3b centre = raster.Value().rgb.at<cv::Vec3b>(1024, 1024);
    EXPECT_NEAR(30, centre[0], 6);
    EXPECT_NEAR(160, centre[1], 6);
    EXPECT_EQ(PictureKind::Drawing, raster.Value().kind);
}

TEST(Raster, TransparentPixelsBecomeWhite) {
    hp::test::TempDir dir;
    // The hidden colour is black, so dropping the alpha instead of blending it would fill the
    // whole square with ink.
    cv::Mat clear(64, 64, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    test::WritePng(dir.Path() / "clear.png", clear);
    auto raster = RasterisePicture(dir.Path() / "clear.png");
    ASSERT_TRUE(raster.Ok()) << raster.ErrorText();
    EXPECT_EQ(cv::Rect(), InkBounds(raster.Value().rgb));
}

}  // namespace
}  // namespace hp::levelgen
