#include "platform/gfx/Texture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/codec/Image.h"
#include "platform/gfx/Blit.h"
#include "platform/gfx/RenderTarget.h"
#include "support/GlTestContext.h"

namespace hp::gfx {
namespace {

using test::PixelAt;
using test::PixelNear;
using test::Rgba;

class TextureTest : public test::GlTest {};

// Three columns wide, so that three-byte rows are not 4-byte aligned.
const std::vector<std::uint8_t> kPicture = {255, 0,  0,  255, 0,   255, 0,  128, 0,   0,   255, 0,     // bottom row
                                            10,  20, 30, 40,  200, 150, 99, 255, 255, 255, 255, 255};  // top row

TEST_F(TextureTest, Rgba8ReadsBackExactlyWhatWasUploaded) {
    Texture texture(3, 2);
    texture.SetPixels(kPicture);
    EXPECT_EQ(texture.ReadPixels(), kPicture);
}

TEST_F(TextureTest, FormatsWithoutAlphaReadBackOpaqueWithinTheirPrecision) {
    struct Case {
        TextureFormat format;
        int tolerance;  // 5-bit red and blue of RGB565 are off by up to 4
    };
    for (const Case& c : {Case{TextureFormat::RGB8, 0}, Case{TextureFormat::RGB565, 4}}) {
        Texture texture(3, 2, c.format);
        texture.SetPixels(kPicture);
        const auto pixels = texture.ReadPixels();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                Rgba expected = PixelAt(kPicture, 3, x, y);
                expected[3] = 255;
                EXPECT_TRUE(PixelNear(expected, PixelAt(pixels, 3, x, y), c.tolerance))
                    << "format " << static_cast<int>(c.format) << " at " << x << "," << y;
            }
    }
}

TEST_F(TextureTest, ImagesDecodedTopFirstAreStoredBottomFirst) {
    codec::Image image{2, 2, codec::RowOrder::TopFirst, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}};
    EXPECT_EQ(Texture::FromImage(image).ReadPixels(),
              (std::vector<std::uint8_t>{3, 3, 3, 3, 4, 4, 4, 4, 1, 1, 1, 1, 2, 2, 2, 2}));
    image.rowOrder = codec::RowOrder::BottomFirst;
    EXPECT_EQ(Texture::FromImage(image).ReadPixels(), image.rgba);
}

// A black and a white texel stretched over four pixels: pixel centres fall at texel positions -0.25, 0.25,
// 0.75 and 1.25, so each filter and wrap mode gives its own row.
TEST_F(TextureTest, FilterAndWrapDecideHowTexelsAreSampled) {
    struct Case {
        FilterMode filter;
        WrapMode wrap;
        std::array<int, 4> row;
    };
    const Case cases[] = {
        {FilterMode::Point, WrapMode::Clamp, {0, 0, 255, 255}},
        {FilterMode::Point, WrapMode::Repeat, {0, 0, 255, 255}},
        {FilterMode::Bilinear, WrapMode::Clamp, {0, 64, 191, 255}},
        {FilterMode::Bilinear, WrapMode::Repeat, {64, 64, 191, 191}},
        {FilterMode::Trilinear, WrapMode::Clamp, {0, 64, 191, 255}},  // no mipmaps: as bilinear
    };
    Texture texture(2, 1);
    texture.SetPixels(std::vector<std::uint8_t>{0, 0, 0, 255, 255, 255, 255, 255});
    RenderTarget target(4, 1);
    for (const Case& c : cases) {
        texture.SetFilter(c.filter);
        texture.SetWrap(c.wrap);
        ASSERT_TRUE(Blit(texture, target));
        const auto pixels = target.ReadPixels();
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(PixelNear({c.row[x], c.row[x], c.row[x], 255}, PixelAt(pixels, 4, x, 0), 2))
                << "filter " << static_cast<int>(c.filter) << ", wrap " << static_cast<int>(c.wrap) << ", x " << x;
    }
}

// Columns black, black, black, white shrunk to one pixel: without mipmaps the two middle (black) texels are
// sampled; with the mipmap chain the smallest level, the average grey, is.
TEST_F(TextureTest, MipmapsAverageTheImageWhenShrunk) {
    std::vector<std::uint8_t> columns;
    for (int y = 0; y < 4; ++y)
        for (int value : {0, 0, 0, 255}) columns.insert(columns.end(), {std::uint8_t(value), 0, 0, 255});
    RenderTarget target(1, 1);

    Texture plain(4, 4);
    plain.SetPixels(columns);
    plain.SetFilter(FilterMode::Trilinear);
    ASSERT_TRUE(Blit(plain, target));
    EXPECT_TRUE(PixelNear({0, 0, 0, 255}, PixelAt(target.ReadPixels(), 1, 0, 0), 2));

    for (bool generateLater : {false, true}) {
        Texture mipmapped(4, 4, TextureFormat::RGBA8, !generateLater);
        mipmapped.SetPixels(columns);
        if (generateLater) mipmapped.GenerateMipmaps();
        mipmapped.SetFilter(FilterMode::Trilinear);
        EXPECT_TRUE(mipmapped.HasMipmaps());
        ASSERT_TRUE(Blit(mipmapped, target));
        EXPECT_TRUE(PixelNear({64, 0, 0, 255}, PixelAt(target.ReadPixels(), 1, 0, 0), 3))
            << (generateLater ? "GenerateMipmaps after upload" : "mipmaps from construction");
    }
}

TEST_F(TextureTest, TheOwnerDeletesTheGlTextureAndAMovedFromTextureDeletesNothing) {
    GLuint name = 0;
    {
        Texture first(1, 1);
        name = first.Name();
        Texture second = std::move(first);
        EXPECT_EQ(first.Name(), 0u);
        EXPECT_EQ(second.Name(), name);
        EXPECT_EQ(glIsTexture(name), GL_TRUE);
    }
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
}

}  // namespace
}  // namespace hp::gfx
