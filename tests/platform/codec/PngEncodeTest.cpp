#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CodecFixtures.h"
#include "platform/codec/Image.h"

namespace hp::codec {
namespace {

using test::Pixel;

Image Gradient(int width, int height) {
    return test::MakeImage(width, height, [](int x, int y) {
        return Pixel{static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 5),
                     static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(255 - x - y)};
    });
}

TEST(PngEncode, DecodesBackToTheSamePixelsInEitherRowOrder) {
    for (RowOrder order : {RowOrder::TopFirst, RowOrder::BottomFirst}) {
        Image source = Gradient(29, 17);
        Image reordered = test::MakeImage(29, 17, [&](int x, int y) { return test::PixelAt(source, x, y); });
        if (order == RowOrder::BottomFirst) {
            // The same picture, stored with its bottom row first.
            reordered.rowOrder = RowOrder::BottomFirst;
            for (int y = 0; y < 17; ++y)
                std::copy_n(source.rgba.begin() + (16 - y) * 29 * 4, 29 * 4, reordered.rgba.begin() + y * 29 * 4);
        }
        const auto png = EncodePng(reordered);
        ASSERT_TRUE(png) << png.ErrorText();
        auto decoded = DecodePng(png.Value(), RowOrder::TopFirst);
        ASSERT_TRUE(decoded) << decoded.ErrorText();
        EXPECT_EQ(29, decoded.Value().width);
        EXPECT_EQ(17, decoded.Value().height);
        EXPECT_TRUE(decoded.Value().rgba == source.rgba)
            << (order == RowOrder::TopFirst ? "top first" : "bottom first") << ": pixels or row order changed";
    }
}

TEST(PngEncode, RefusesImagesWithoutTheirPixels) {
    struct Case {
        int width, height;
        std::size_t bytes;
        const char* error;
    };
    for (const Case& c :
         {Case{0, 4, 0, "image 0 x 4 has no pixels"}, Case{3, 2, 20, "image 3 x 2 needs 24 bytes of pixels, has 20"}}) {
        Image image;
        image.width = c.width;
        image.height = c.height;
        image.rgba.resize(c.bytes);
        auto encoded = EncodePng(image);
        EXPECT_FALSE(encoded.Ok()) << c.error;
        EXPECT_EQ(c.error, encoded.ErrorText());
    }
}

}  // namespace
}  // namespace hp::codec
