#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "CodecFixtures.h"
#include "platform/codec/Image.h"
#include "support/TempDir.h"

namespace hp::codec {
namespace {

using test::Pixel;

#define REQUIRE_CWEBP() \
    if (!test::HaveCwebp()) GTEST_SKIP() << "cwebp is not installed (Debian package webp, see scripts/install-deps)"

// A stencil like a level's: region i is (0, i / 256, i mod 256, 255), with holes of alpha 0 whose RGB is
// noise (a painting tool leaves whatever it likes there).
Image MakeStencil(int width, int height) {
    std::mt19937 noise(7);
    return test::MakeImage(width, height, [&noise, width](int x, int y) {
        int region = (y / 4) * (width / 4) + x / 4;
        if (region % 7 == 3)
            return Pixel{static_cast<std::uint8_t>(noise()), static_cast<std::uint8_t>(noise()),
                         static_cast<std::uint8_t>(noise()), 0};
        return Pixel{0, static_cast<std::uint8_t>(region / 256), static_cast<std::uint8_t>(region % 256), 255};
    });
}

double MeanAbsoluteRgbError(const Image& a, const Image& b) {
    double total = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        if (i % 4 != 3) total += std::abs(a.rgba[i] - b.rgba[i]);
    return total / (a.rgba.size() / 4 * 3);
}

TEST(WebP, LosslessExactRoundTripsEveryByteOfAStencil) {
    REQUIRE_CWEBP();
    Image stencil = MakeStencil(96, 96);
    auto webp = test::Cwebp(stencil, "-lossless -exact");
    ASSERT_TRUE(webp);
    auto decoded = DecodeWebP(*webp);
    ASSERT_TRUE(decoded) << decoded.ErrorText();
    EXPECT_EQ(decoded.Value().width, 96);
    EXPECT_EQ(decoded.Value().height, 96);
    EXPECT_EQ(decoded.Value().rowOrder, RowOrder::TopFirst);
    EXPECT_TRUE(decoded.Value().rgba == stencil.rgba) << "lossless -exact must give back the very pixels";
    EXPECT_EQ(test::PixelAt(decoded.Value(), 95, 95), (Pixel{0, 2, 63, 255})) << "region 575 keeps its green 2";
}

TEST(WebP, LosslessWithoutExactKeepsEveryOpaquePixel) {
    REQUIRE_CWEBP();
    Image stencil = MakeStencil(96, 96);
    auto webp = test::Cwebp(stencil, "-lossless");
    ASSERT_TRUE(webp);
    auto decoded = DecodeWebP(*webp);
    ASSERT_TRUE(decoded) << decoded.ErrorText();
    int mismatches = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            Pixel expected = test::PixelAt(stencil, x, y), actual = test::PixelAt(decoded.Value(), x, y);
            // The encoder may rewrite the colour under alpha 0; only the alpha there has to survive.
            if (expected[3] == 0 ? actual[3] != 0 : actual != expected) ++mismatches;
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(WebP, LossyStaysCloseToTheSourceAndOpaque) {
    REQUIRE_CWEBP();
    Image picture = test::MakePicture(128, 96);
    auto webp = test::Cwebp(picture, "-q 80");
    ASSERT_TRUE(webp);
    auto decoded = DecodeWebP(*webp);
    ASSERT_TRUE(decoded) << decoded.ErrorText();
    ASSERT_EQ(decoded.Value().rgba.size(), picture.rgba.size());
    EXPECT_LT(MeanAbsoluteRgbError(decoded.Value(), picture), 4.0);
    for (std::size_t i = 3; i < decoded.Value().rgba.size(); i += 4)
        ASSERT_EQ(decoded.Value().rgba[i], 255) << "at byte " << i;
}

TEST(WebP, LossyWithAlphaKeepsTheAlphaChannel) {
    REQUIRE_CWEBP();
    // An outline: dark lines on a transparent ground, with soft edges.
    Image outline = test::MakeImage(128, 96, [](int x, int y) {
        int distance = std::min(std::abs(x % 32 - 16), std::abs(y % 24 - 12));
        auto alpha = static_cast<std::uint8_t>(distance >= 4 ? 0 : 255 - distance * 60);
        return Pixel{20, 20, 30, alpha};
    });
    auto webp = test::Cwebp(outline, "-q 80");
    ASSERT_TRUE(webp);
    auto decoded = DecodeWebP(*webp);
    ASSERT_TRUE(decoded) << decoded.ErrorText();
    ASSERT_EQ(decoded.Value().rgba.size(), outline.rgba.size());
    int alphaMismatches = 0;
    for (std::size_t i = 3; i < outline.rgba.size(); i += 4)
        if (decoded.Value().rgba[i] != outline.rgba[i]) ++alphaMismatches;
    EXPECT_EQ(alphaMismatches, 0) << "cwebp stores alpha losslessly unless told otherwise";
}

TEST(WebP, RowOrderIsTheOneAskedFor) {
    REQUIRE_CWEBP();
    const Pixel topLeft{255, 0, 0, 255}, topRight{0, 255, 0, 128}, bottomLeft{0, 0, 255, 255},
        bottomRight{10, 20, 30, 40};
    Image source = test::MakeImage(2, 2, [&](int x, int y) {
        return y == 0 ? (x == 0 ? topLeft : topRight) : (x == 0 ? bottomLeft : bottomRight);
    });
    auto webp = test::Cwebp(source, "-lossless -exact");
    ASSERT_TRUE(webp);
    for (RowOrder order : {RowOrder::TopFirst, RowOrder::BottomFirst}) {
        auto decoded = DecodeWebP(*webp, order);
        ASSERT_TRUE(decoded) << decoded.ErrorText();
        EXPECT_EQ(decoded.Value().rowOrder, order);
        const auto& rgba = decoded.Value().rgba;
        Pixel firstInBuffer{rgba[0], rgba[1], rgba[2], rgba[3]};
        Pixel lastInBuffer{rgba[12], rgba[13], rgba[14], rgba[15]};
        EXPECT_EQ(firstInBuffer, order == RowOrder::TopFirst ? topLeft : bottomLeft);
        EXPECT_EQ(lastInBuffer, order == RowOrder::TopFirst ? bottomRight : topRight);
    }
}

// RGB565 straight from the decoder must hold what packing its RGBA gives: each channel's top bits in one
// native 16-bit value, red highest, rows in the order asked for.
TEST(WebP, Rgb565HoldsTheTopBitsOfTheRgbaDecodeInEachValue) {
    REQUIRE_CWEBP();
    const Image outline = test::MakeImage(67, 41, [](int x, int y) {
        return Pixel{static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 6), 200,
                     static_cast<std::uint8_t>((x + y) % 5 == 0 ? 0 : 255)};
    });
    const struct {
        const char* name;
        Image source;
        const char* options;
    } cases[] = {
        {"lossy", test::MakePicture(67, 41), "-q 80"},
        {"lossy with alpha", outline, "-q 80"},
        {"lossless", MakeStencil(67, 41), "-lossless -exact"},
    };
    for (const auto& c : cases) {
        auto webp = test::Cwebp(c.source, c.options);
        ASSERT_TRUE(webp) << c.name;
        for (RowOrder order : {RowOrder::TopFirst, RowOrder::BottomFirst}) {
            SCOPED_TRACE(std::string(c.name) + (order == RowOrder::TopFirst ? ", top first" : ", bottom first"));
            auto rgba = DecodeWebP(*webp, order);
            ASSERT_TRUE(rgba) << rgba.ErrorText();
            std::vector<std::uint16_t> packed(rgba.Value().rgba.size() / 4);
            auto destination = [&](int width, int height) -> std::span<std::uint8_t> {
                EXPECT_EQ(static_cast<std::size_t>(width) * height, packed.size());
                return {reinterpret_cast<std::uint8_t*>(packed.data()), packed.size() * 2};
            };
            const Result<void> decoded = DecodeWebPInto(*webp, order, destination, PixelLayout::Rgb565);
            ASSERT_TRUE(decoded) << decoded.ErrorText();
            int mismatches = 0;
            for (std::size_t i = 0; i < packed.size(); ++i) {
                const std::uint8_t* pixel = &rgba.Value().rgba[i * 4];
                const auto expected =
                    static_cast<std::uint16_t>((pixel[0] >> 3) << 11 | (pixel[1] >> 2) << 5 | pixel[2] >> 3);
                if (packed[i] != expected) ++mismatches;
            }
            EXPECT_EQ(mismatches, 0);
        }
    }
}

TEST(WebP, Rgb565AsksForTwoBytesAPixel) {
    REQUIRE_CWEBP();
    auto webp = test::Cwebp(test::MakePicture(8, 8), "-q 80");
    ASSERT_TRUE(webp);
    std::vector<std::uint8_t> rgbaSized(8 * 8 * 4);
    auto destination = [&](int, int) -> std::span<std::uint8_t> { return rgbaSized; };
    EXPECT_FALSE(DecodeWebPInto(*webp, RowOrder::TopFirst, destination, PixelLayout::Rgb565))
        << "a buffer of RGBA size is not an RGB565 image's";
}

TEST(WebP, AnimatedImagesAreRefusedByName) {
    REQUIRE_CWEBP();
    if (std::system("command -v img2webp >/dev/null 2>&1") != 0) GTEST_SKIP() << "img2webp is not installed";
    hp::test::TempDir dir;
    test::WriteFile(dir / "a.png", test::WritePng(test::MakePicture(8, 8), PNG_FORMAT_RGBA));
    test::WriteFile(dir / "b.png", test::WritePng(MakeStencil(8, 8), PNG_FORMAT_RGBA));
    std::string command = "img2webp -lossless '" + (dir / "a.png") + "' '" + (dir / "b.png") + "' -o '" +
                          (dir / "anim.webp") + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    test::Bytes bytes = test::ReadFile(dir / "anim.webp");
    auto decoded = DecodeWebP(bytes);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.ErrorText(), "animated WebP images are not supported");
}

}  // namespace
}  // namespace hp::codec
