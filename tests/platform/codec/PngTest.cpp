#include <gtest/gtest.h>
#include <png.h>

#include "CodecFixtures.h"
#include "platform/codec/Image.h"

namespace hp::codec {
namespace {

using test::Pixel;

// Four pixels that tell the corners apart and carry every kind of alpha.
const Pixel kTopLeft{255, 0, 0, 255}, kTopRight{0, 255, 0, 128}, kBottomLeft{0, 0, 255, 255},
    kBottomRight{10, 20, 30, 0};

Image Corners() {
    return test::MakeImage(2, 2, [](int x, int y) {
        return y == 0 ? (x == 0 ? kTopLeft : kTopRight) : (x == 0 ? kBottomLeft : kBottomRight);
    });
}

TEST(Png, EveryColourTypeBecomesRgba8) {
    struct Case {
        const char* name;
        std::uint32_t format;
        Pixel topRight;  // what kTopRight (0, 255, 0, 128) becomes
    };
    for (const Case& c :
         {Case{"grey", PNG_FORMAT_GRAY, Pixel{0, 0, 0, 255}},
          Case{"grey and alpha", PNG_FORMAT_GA, Pixel{0, 0, 0, 128}},
          Case{"RGB", PNG_FORMAT_RGB, Pixel{0, 255, 0, 255}}, Case{"RGBA", PNG_FORMAT_RGBA, Pixel{0, 255, 0, 128}},
          Case{"palette with transparency", PNG_FORMAT_RGBA_COLORMAP, Pixel{0, 255, 0, 128}}}) {
        auto decoded = DecodePng(test::WritePng(Corners(), c.format));
        ASSERT_TRUE(decoded) << c.name << ": " << decoded.ErrorText();
        EXPECT_EQ(decoded.Value().width, 2) << c.name;
        EXPECT_EQ(decoded.Value().height, 2) << c.name;
        EXPECT_EQ(decoded.Value().rgba.size(), 16u) << c.name;
        EXPECT_EQ(test::PixelAt(decoded.Value(), 1, 0), c.topRight) << c.name;
        EXPECT_EQ(test::PixelAt(decoded.Value(), 0, 0)[3], 255) << c.name;
    }
}

TEST(Png, RgbaPixelsComeBackExactly) {
    Image source = test::MakeImage(37, 23, [](int x, int y) {
        return Pixel{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11),
                     static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(x * 13 + y)};
    });
    auto decoded = DecodePng(test::WritePng(source, PNG_FORMAT_RGBA));
    ASSERT_TRUE(decoded) << decoded.ErrorText();
    EXPECT_TRUE(decoded.Value().rgba == source.rgba) << "8-bit RGBA must not be touched by any colour conversion";
}

TEST(Png, RowOrderIsTheOneAskedFor) {
    auto png = test::WritePng(Corners(), PNG_FORMAT_RGBA);
    for (RowOrder order : {RowOrder::TopFirst, RowOrder::BottomFirst}) {
        auto decoded = DecodePng(png, order);
        ASSERT_TRUE(decoded) << decoded.ErrorText();
        EXPECT_EQ(decoded.Value().rowOrder, order);
        const auto& rgba = decoded.Value().rgba;
        EXPECT_EQ((Pixel{rgba[0], rgba[1], rgba[2], rgba[3]}), order == RowOrder::TopFirst ? kTopLeft : kBottomLeft);
        EXPECT_EQ((Pixel{rgba[12], rgba[13], rgba[14], rgba[15]}),
                  order == RowOrder::TopFirst ? kBottomRight : kTopRight);
    }
}

TEST(Png, AFileMissingOnlyItsEndChunkStillDecodes) {
    // Every pixel is there and checked by the zlib and chunk checksums; only the 12-byte IEND is gone.
    Image source = Corners();
    auto png = test::WritePng(source, PNG_FORMAT_RGBA);
    png.resize(png.size() - 12);
    auto decoded = DecodePng(png);
    ASSERT_TRUE(decoded) << decoded.ErrorText();
    EXPECT_TRUE(decoded.Value().rgba == source.rgba);
    png.pop_back();
    EXPECT_FALSE(DecodePng(png)) << "one byte less cuts the pixel data's checksum";
}

TEST(Png, EachSideMayBeAtMost4096) {
    struct Case {
        int width, height;
        const char* error;  // empty when the image decodes
    };
    for (const Case& c : {Case{4096, 1, ""}, Case{1, 4096, ""}, Case{4097, 1, "image 4097 x 1 exceeds 4096 x 4096"},
                          Case{1, 4097, "image 1 x 4097 exceeds 4096 x 4096"}}) {
        auto png = test::WritePng(test::MakeImage(c.width, c.height,
                                                  [](int, int) {
                                                      return Pixel{1, 2, 3, 4};
                                                  }),
                                  PNG_FORMAT_RGBA);
        auto decoded = DecodePng(png);
        EXPECT_EQ(decoded.Ok() ? "" : decoded.ErrorText(), c.error) << c.width << " x " << c.height;
    }
}

}  // namespace
}  // namespace hp::codec
