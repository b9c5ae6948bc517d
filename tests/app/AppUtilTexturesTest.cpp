#include "app/AppUtilTextures.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/AppModel.h"
#include "app/AssetStation.h"
#include "platform/codec/Image.h"
#include "support/GlTestContext.h"
#include "support/LogCapture.h"

namespace hp::app {
namespace {

using test::PixelAt;
using test::PixelNear;
using test::Rgba;

class AppUtilTextures : public test::GlTest {
protected:
    void SetUp() override {
        test::GlTest::SetUp();
        AppModel::SetDebugMode(true);
    }
    void TearDown() override { AppModel::ResetDebugModeForTests(); }
};

// Four quadrants of distinct colours, each with its own alpha, bottom row first.
std::vector<std::uint8_t> Quadrants(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, top = y >= height / 2;
            const Rgba colour = top ? (right ? Rgba{240, 240, 40, 255} : Rgba{40, 40, 220, 200})
                                    : (right ? Rgba{30, 200, 60, 128} : Rgba{220, 30, 30, 255});
            for (int c = 0; c < 4; ++c)
                rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c] = std::uint8_t(colour[c]);
        }
    return rgba;
}

std::unique_ptr<gfx::Texture> QuadrantTexture(int width, int height) {
    auto texture = std::make_unique<gfx::Texture>(width, height);
    texture->SetPixels(Quadrants(width, height));
    return texture;
}

TEST_F(AppUtilTextures, GetRTScalesEachSideToTheNearestIntegerTiesToEven) {
    struct Case {
        int width, height;
        float scale;
        RenderTargetFormat format;
        int expectedWidth, expectedHeight;
        gfx::TextureFormat expectedFormat;
    };
    const Case cases[] = {
        {2048, 2048, 0.8f, RenderTargetFormat::RGB565, 1638, 1638, gfx::TextureFormat::RGB565},
        {2048, 2048, 0.5f, RenderTargetFormat::RGBA32, 1024, 1024, gfx::TextureFormat::RGBA8},
        {2048, 1024, 0.8f, RenderTargetFormat::RGBA32, 1638, 819, gfx::TextureFormat::RGBA8},
        {5, 7, 0.5f, RenderTargetFormat::RGBA32, 2, 4, gfx::TextureFormat::RGBA8},  // 2.5 → 2, 3.5 → 4
        {3, 3, 0.5f, RenderTargetFormat::RGBA32, 2, 2, gfx::TextureFormat::RGBA8},  // 1.5 → 2
        {1, 1, 0.5f, RenderTargetFormat::RGBA32, 1, 1, gfx::TextureFormat::RGBA8},  // 0.5 → 0, kept at 1
    };
    for (const Case& c : cases) {
        auto input = std::make_unique<gfx::Texture>(c.width, c.height);
        const GLuint inputName = input->Name();

        auto rt = AppUtil::GetRT(std::move(input), RTConfig{c.scale, c.format, false, 0});

        ASSERT_NE(rt, nullptr);
        EXPECT_EQ(rt->Width(), c.expectedWidth) << c.width << " × " << c.scale;
        EXPECT_EQ(rt->Height(), c.expectedHeight) << c.height << " × " << c.scale;
        EXPECT_EQ(rt->Format(), c.expectedFormat);
        EXPECT_FALSE(rt->HasDepth());
        EXPECT_EQ(glIsTexture(inputName), GL_FALSE) << "the input texture is destroyed";
    }
}

TEST_F(AppUtilTextures, GetRTCopiesThePictureAndInvertsItThroughTheAssetStation) {
    AssetStation station;
    ASSERT_NE(station.inverter(), nullptr);
    const auto source = Quadrants(8, 8);
    struct Case {
        RenderTargetFormat format;
        bool invert;
        int tolerance;  // RGB565 keeps 5 bits of red and blue and may dither
    };
    for (const Case& c : {Case{RenderTargetFormat::RGBA32, false, 0}, Case{RenderTargetFormat::RGBA32, true, 0},
                          Case{RenderTargetFormat::RGB565, false, 8}, Case{RenderTargetFormat::RGB565, true, 8}}) {
        auto rt = AppUtil::GetRT(QuadrantTexture(8, 8), RTConfig{1.0f, c.format, c.invert, 0});
        const auto pixels = rt->ReadPixels();
        for (auto [x, y] : {std::pair{1, 1}, {6, 1}, {1, 6}, {6, 6}}) {
            Rgba expected = PixelAt(source, 8, x, y);
            if (c.invert)
                for (int channel = 0; channel < 3; ++channel) expected[channel] = 255 - expected[channel];
            if (c.format == RenderTargetFormat::RGB565) expected[3] = 255;
            EXPECT_TRUE(PixelNear(expected, PixelAt(pixels, 8, x, y), c.tolerance))
                << "format " << static_cast<int>(c.format) << ", invert " << c.invert << ", pixel " << x << "," << y;
        }
    }
}

TEST_F(AppUtilTextures, TheAssetStationIsTheInstanceWhileItLives) {
    EXPECT_EQ(AssetStation::Instance(), nullptr);
    {
        AssetStation station;
        EXPECT_EQ(AssetStation::Instance(), &station);
    }
    EXPECT_EQ(AssetStation::Instance(), nullptr);
}

// JPEG rows come top first; the target must still have the picture's top at its top.
TEST_F(AppUtilTextures, GetRTFromByteDecodesTheImageUpright) {
    codec::Image image{16, 16, codec::RowOrder::BottomFirst, Quadrants(16, 16)};
    const auto jpeg = codec::EncodeJpeg(image, 95).Value();
    ASSERT_FALSE(jpeg.empty());

    auto rt = AppUtil::GetRTFromByte(jpeg, RTConfig{0.5f, RenderTargetFormat::RGBA32, false, 0});

    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->Width(), 8);
    const auto pixels = rt->ReadPixels();
    EXPECT_TRUE(PixelNear({220, 30, 30, 255}, PixelAt(pixels, 8, 1, 1), 12)) << "bottom left";
    EXPECT_TRUE(PixelNear({240, 240, 40, 255}, PixelAt(pixels, 8, 6, 6), 12)) << "top right";
}

TEST_F(AppUtilTextures, GetRTFromByteOfBrokenDataIsNullAndLogged) {
    test::LogCapture log;
    const std::vector<std::uint8_t> broken = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};

    EXPECT_EQ(AppUtil::GetRTFromByte(broken, RTConfig{}), nullptr);
    EXPECT_EQ(AppUtil::GetRTFromByte({}, RTConfig{}), nullptr);

    EXPECT_TRUE(log.Contains("[AppUtil] Image bytes could not be decoded: ")) << log.Joined();
}

TEST_F(AppUtilTextures, GetRTDefaultIsAnExactRgbaCopyOfTheInput) {
    auto input = QuadrantTexture(6, 4);
    const GLuint inputName = input->Name();

    auto rt = AppUtil::GetRTDefault(std::move(input));

    EXPECT_EQ(rt->Format(), gfx::TextureFormat::RGBA8);
    EXPECT_EQ(rt->ReadPixels(), Quadrants(6, 4));
    EXPECT_EQ(glIsTexture(inputName), GL_FALSE);
}

// JPEG keeps colour at half resolution and blends it across edges, so pixels next to a colour edge are
// judged only through the average.
TEST_F(AppUtilTextures, RTToJPGDecodesToTheSamePictureWithinJpegTolerance) {
    auto rt = AppUtil::GetRTDefault(QuadrantTexture(64, 64));

    const auto jpeg = AppUtil::RTToJPG(*rt, 90);

    auto decoded = codec::DecodeJpeg(jpeg, codec::RowOrder::BottomFirst);
    ASSERT_TRUE(decoded) << decoded.ErrorText();
    ASSERT_EQ(decoded.Value().width, 64);
    ASSERT_EQ(decoded.Value().height, 64);
    const auto source = Quadrants(64, 64);
    long totalDifference = 0;
    int worstAwayFromEdges = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            Rgba expected = PixelAt(source, 64, x, y);
            expected[3] = 255;  // JPEG has no alpha
            const Rgba actual = PixelAt(decoded.Value().rgba, 64, x, y);
            const bool nearEdge = std::abs(x - 32) < 4 || std::abs(y - 32) < 4;
            for (int c = 0; c < 4; ++c) {
                const int difference = std::abs(expected[c] - actual[c]);
                totalDifference += difference;
                if (!nearEdge) worstAwayFromEdges = std::max(worstAwayFromEdges, difference);
            }
        }
    EXPECT_LE(worstAwayFromEdges, 8) << "largest channel difference away from the colour edges";
    EXPECT_LE(static_cast<double>(totalDifference) / (64 * 64 * 4), 3.0) << "mean channel difference";
}

TEST_F(AppUtilTextures, RTToTexture2DIsAnOpaqueRgbCopy) {
    auto rt = AppUtil::GetRTDefault(QuadrantTexture(4, 4));

    auto texture = AppUtil::RTToTexture2D(*rt, 100);

    EXPECT_EQ(texture->Format(), gfx::TextureFormat::RGB8);
    auto expected = Quadrants(4, 4);
    for (std::size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
    EXPECT_EQ(texture->ReadPixels(), expected);
}

TEST_F(AppUtilTextures, ReleaseAnswersWhetherThereWasATexture) {
    std::unique_ptr<gfx::Texture> none;
    auto texture = std::make_unique<gfx::Texture>(1, 1);
    auto target = std::make_unique<gfx::RenderTarget>(1, 1);
    const GLuint name = texture->Name();

    EXPECT_FALSE(AppUtil::ReleaseTexture(none));
    EXPECT_TRUE(AppUtil::ReleaseTexture(texture));
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
    AppUtil::TryRelease(none);
    AppUtil::TryRelease(target);
    EXPECT_EQ(target, nullptr);
}

TEST_F(AppUtilTextures, TheTransparentMinTextureIsOneSharedTransparentPixel) {
    gfx::Texture& first = AppUtil::GetTransparentMinTexture();
    gfx::Texture& second = AppUtil::GetTransparentMinTexture();

    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.Width(), 1);
    EXPECT_EQ(first.Height(), 1);
    EXPECT_EQ(first.ReadPixels(), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace hp::app
