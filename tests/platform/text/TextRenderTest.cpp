#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Fonts.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/text/TextMesh.h"
#include "platform/text/TextRenderer.h"
#include "support/GlTestContext.h"

namespace hp::text {
namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 96;
constexpr gfx::Color kWhite{1, 1, 1, 1};
constexpr gfx::Color kDark{0x43 / 255.0f, 0x43 / 255.0f, 0x43 / 255.0f, 1};  // #434343
constexpr gfx::Color kAccent{1, 0x9B / 255.0f, 0x7E / 255.0f, 1};            // #FF9B7E

using Image = std::vector<std::array<float, 3>>;  // RGB rows, bottom row first

// What the text should look like: on white, each glyph's coverage blends its colour in, glyph after
// glyph, at the texels the atlas holds for it. The layout's origin is at pixel (x, y) and every glyph
// edge falls on a whole pixel, so each pixel shows exactly one texel of each glyph over it.
Image Expected(const TextLayout& layout, const GlyphAtlas& atlas, int x, int y) {
    Image image(kWidth * kHeight, {1, 1, 1});
    for (const GlyphQuad& quad : layout.Quads()) {
        const auto coverage = atlas.PageCoverage(quad.Glyph.Page);
        const int side = atlas.PageSide(quad.Glyph.Page);
        const int left = x + static_cast<int>(quad.Left);
        const int top = y + static_cast<int>(quad.Top);
        for (int row = 0; row < quad.Glyph.Height; ++row) {
            for (int column = 0; column < quad.Glyph.Width; ++column) {
                const int px = left + column;
                const int py = top - 1 - row;
                if (px < 0 || px >= kWidth || py < 0 || py >= kHeight) continue;
                const float a = coverage[(quad.Glyph.Y + row) * side + quad.Glyph.X + column] / 255.0f;
                auto& pixel = image[py * kWidth + px];
                pixel = {quad.Color.r * a + pixel[0] * (1 - a), quad.Color.g * a + pixel[1] * (1 - a),
                         quad.Color.b * a + pixel[2] * (1 - a)};
            }
        }
    }
    return image;
}

// Every pixel within two levels of the expected image; the first differences are described.
::testing::AssertionResult Matches(const Image& expected, const std::vector<std::uint8_t>& rgba) {
    int wrong = 0;
    std::string described;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const auto actual = test::PixelAt(rgba, kWidth, x, y);
            const auto& want = expected[y * kWidth + x];
            const test::Rgba wanted{static_cast<int>(std::lround(want[0] * 255)),
                                    static_cast<int>(std::lround(want[1] * 255)),
                                    static_cast<int>(std::lround(want[2] * 255)), 255};
            if (test::PixelNear(wanted, {actual[0], actual[1], actual[2], 255}, 2)) continue;
            if (++wrong <= 5) {
                described += " (" + std::to_string(x) + "," + std::to_string(y) +
                             "): " + test::PixelNear(wanted, {actual[0], actual[1], actual[2], 255}, 2).message();
            }
        }
    }
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ;" << described;
}

struct Box {
    int left = kWidth, bottom = kHeight, right = -1, top = -1;  // inclusive pixel bounds
    void Add(int x, int y) {
        left = std::min(left, x), right = std::max(right, x);
        bottom = std::min(bottom, y), top = std::max(top, y);
    }
};

// The pixels fully covered by ink of `color`.
Box InkOf(const std::vector<std::uint8_t>& rgba, gfx::Color color) {
    Box box;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto pixel = test::PixelAt(rgba, kWidth, x, y);
            if (std::abs(pixel[0] - color.r * 255) < 3 && std::abs(pixel[1] - color.g * 255) < 3 &&
                std::abs(pixel[2] - color.b * 255) < 3)
                box.Add(x, y);
        }
    return box;
}

class TextRenderTest : public test::GlTest {
protected:
    void SetUp() override {
        test::GlTest::SetUp();
        auto made = TextRenderer::Create(atlas);
        ASSERT_TRUE(made.Ok()) << made.ErrorText();
        renderer = std::move(made).Value();
    }

    std::vector<std::uint8_t> Render(TextMesh& mesh, int x, int y) {
        gfx::RenderTarget target(kWidth, kHeight);
        std::vector<gfx::Drawable> drawables;
        mesh.AppendDrawables(drawables, gfx::Matrix4::Translate({static_cast<float>(x), static_cast<float>(y), 0}));
        gfx::Camera().RenderTo(target, drawables, kWhite);
        return target.ReadPixels();
    }

    FontFamily& sans = test::SharedFonts().sans;
    GlyphAtlas atlas{{64, 2048}};
    std::unique_ptr<TextRenderer> renderer;
};

TEST_F(TextRenderTest, TwoSizesInTwoColoursLandWhereTheLayoutPutsThem) {
    TextStyle style;
    style.Size = 22;
    style.Color = kDark;
    TextMesh mesh(*renderer);
    mesh.SetLayout(TextLayout::Build(atlas, sans, "Area <size=44><b><color=#FF9B7E>42</color></b></size>", style));
    const auto pixels = Render(mesh, 8, 88);

    const Box dark = InkOf(pixels, kDark);
    const Box accent = InkOf(pixels, kAccent);
    ASSERT_GE(dark.right, 0) << "no dark ink at all";
    ASSERT_GE(accent.right, 0) << "no accent ink at all";
    EXPECT_GE(dark.left, 8) << "the text starts at the origin";
    EXPECT_LT(dark.left, 12);
    EXPECT_GT(accent.left, dark.right) << "the number follows the word";
    const int baseline = 88 - static_cast<int>(sans.Bold->Metrics(44).Ascender);
    EXPECT_NEAR(dark.bottom, baseline, 1) << "both sit on the baseline of the tallest size";
    EXPECT_NEAR(accent.bottom, baseline, 1);
    const double ratio = static_cast<double>(accent.top - accent.bottom + 1) / (dark.top - dark.bottom + 1);
    EXPECT_NEAR(ratio, 2.0, 0.3) << "digits at 44 against capitals at 22";

    EXPECT_TRUE(Matches(Expected(*mesh.Layout(), atlas, 8, 88), pixels));
}

TEST_F(TextRenderTest, AMeshBuiltBeforeTheAtlasGrewDrawsWithTheNewUvs) {
    TextStyle style;
    style.Size = 30;
    style.Color = kAccent;
    style.Horizontal = HorizontalAlign::Center;
    style.Vertical = VerticalAlign::Middle;
    TextMesh mesh(*renderer);
    mesh.SetLayout(TextLayout::Build(atlas, sans, "8", style));
    const gfx::Texture* page = renderer->PageTexture(0);
    const std::uint64_t version = atlas.Version();
    style.Size = 60;
    TextLayout::Build(atlas, sans, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", style);
    ASSERT_NE(atlas.Version(), version);

    const auto pixels = Render(mesh, kWidth / 2, kHeight / 2);

    EXPECT_EQ(renderer->PageTexture(0), page) << "materials keep the page they were given";
    EXPECT_EQ(renderer->PageTexture(0)->Width(), atlas.PageSide(0));
    const Box ink = InkOf(pixels, kAccent);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, kWidth / 2, 2) << "centred";
    EXPECT_TRUE(Matches(Expected(*mesh.Layout(), atlas, kWidth / 2, kHeight / 2), pixels));
}

}  // namespace
}  // namespace hp::text
