// Pixel tests: widgets drawn into a render target of 400 × 400 pixels, one canvas unit per pixel, over
// white, and read back. Pixel (x, y) covers canvas points x..x+1, y..y+1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "UiTestSupport.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"

namespace hp::ui {
namespace {

using test::PixelAt;
using test::PixelNear;
using test::Rgba;

constexpr int kSide = 400;
const Rgba kWhite{255, 255, 255, 255};

Rgba Bytes(gfx::Color c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255)), 255};
}

class PixelTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        target = std::make_unique<gfx::RenderTarget>(kSide, kSide);
    }
    DrawStats Render() {
        const DrawStats stats = canvas->RenderTo(*target, theme::kBackground);
        pixels = target->ReadPixels();
        return stats;
    }
    Rgba At(int x, int y) const { return PixelAt(pixels, kSide, x, y); }

    std::unique_ptr<gfx::RenderTarget> target;
    std::vector<std::uint8_t> pixels;
};

TEST_F(PixelTest, RoundedRectangleCutsItsCorners) {
    Place(canvas->Root(), "Card", {100, 100}, {200, 100})
        .AddComponent<Image>(theme::kAccent)
        .SetShape(ImageShape::RoundedRect(30));
    Render();
    const Rgba accent = Bytes(theme::kAccent);
    EXPECT_TRUE(PixelNear(accent, At(200, 150), 1)) << "centre";
    EXPECT_TRUE(PixelNear(accent, At(101, 150), 1)) << "just inside the left edge";
    EXPECT_TRUE(PixelNear(accent, At(140, 105), 1)) << "inside, near the lower-left corner's arc";
    EXPECT_TRUE(PixelNear(kWhite, At(98, 150), 0)) << "just outside the left edge";
    EXPECT_TRUE(PixelNear(kWhite, At(103, 103), 0)) << "in the cut-away corner";
    EXPECT_TRUE(PixelNear(kWhite, At(296, 196), 0)) << "in the cut-away upper-right corner";
    // On the arc itself the edge is anti-aliased: part accent, part white.
    const Rgba edge = At(108, 108);
    EXPECT_GT(edge[1], accent[1]);
    EXPECT_LT(edge[1], 255);
}

TEST_F(PixelTest, SoftShadowFadesAcrossTheEdge) {
    Place(canvas->Root(), "Shadow", {100, 100}, {200, 200})
        .AddComponent<Image>(theme::kShadowColor)
        .SetShape(ImageShape::Shadow(0, 40));
    Render();
    const int inside = At(200, 200)[0];
    const int edge = At(100, 200)[0];
    EXPECT_NEAR(255 * (1 - 0.12), inside, 1) << "12 % black over white";
    EXPECT_GT(edge, inside) << "half faded at the edge";
    EXPECT_LT(edge, 255);
    EXPECT_TRUE(PixelNear(kWhite, At(75, 200), 0)) << "beyond the blur";
}

struct RingCase {
    float amount;
    float degrees;  // counter-clockwise from 3 o'clock
    bool filled;
};

TEST_F(PixelTest, RingWithRadialFillSweepsClockwiseFromTheTop) {
    const RingCase cases[] = {
        {0.25f, 45, true},   {0.25f, 135, false}, {0.25f, 80, true},  {0.25f, -10, false}, {0.75f, 225, true},
        {0.75f, 135, false}, {0.75f, 170, false}, {0.75f, 190, true}, {1.0f, 135, true},   {0.0f, 45, false},
    };
    Node& node = Place(canvas->Root(), "Ring", {100, 100}, {200, 200});
    auto& ring = node.AddComponent<Image>(theme::kSuccess);
    ring.SetShape(ImageShape::Ring(20));
    ring.SetFill(FillMethod::Radial360, FillOrigin::Top, true);
    for (const RingCase& c : cases) {
        ring.SetFillAmount(c.amount);
        Render();
        const float radians = c.degrees * std::numbers::pi_v<float> / 180;
        const int x = static_cast<int>(200 + 90 * std::cos(radians));
        const int y = static_cast<int>(200 + 90 * std::sin(radians));
        EXPECT_TRUE(PixelNear(c.filled ? Bytes(theme::kSuccess) : kWhite, At(x, y), 2))
            << "fill " << c.amount << " at " << c.degrees << " degrees";
        EXPECT_TRUE(PixelNear(kWhite, At(200, 200), 0)) << "the ring's hole, fill " << c.amount;
        EXPECT_TRUE(PixelNear(kWhite, At(200 + 70, 200), 0)) << "inside the band, fill " << c.amount;
    }
}

TEST_F(PixelTest, TextLandsInItsRectInItsColour) {
    Node& node = Place(canvas->Root(), "Title", {50, 150}, {300, 100});
    auto& text = node.AddComponent<Text>("Hueprint", 60.0f, theme::kText);
    text.SetAlignment(TextAnchor::MiddleCenter);
    Render();
    int minX = kSide, maxX = -1, minY = kSide, maxY = -1, darkest = 255;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const Rgba p = At(x, y);
            if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            darkest = std::min(darkest, p[0]);
        }
    ASSERT_GE(maxX, 0) << "no ink at all";
    EXPECT_GE(minX, 50);
    EXPECT_LE(maxX, 350);
    EXPECT_GE(minY, 150);
    EXPECT_LE(maxY, 250);
    EXPECT_NEAR(200, (minX + maxX) / 2.0, 6) << "centred horizontally";
    EXPECT_NEAR(200, (minY + maxY) / 2.0, 14) << "centred vertically (the line box, not the ink)";
    EXPECT_GT(maxX - minX, 150) << "eight letters at size 60";
    EXPECT_NEAR(0x43, darkest, 6) << "solid strokes are the text colour";
}

TEST_F(PixelTest, CanvasGroupAlphaMultipliesDownTheTree) {
    Node& half = Place(canvas->Root(), "Half", {0, 0}, {400, 400});
    half.AddComponent<CanvasGroup>(0.5f);
    Place(half, "Red", {50, 50}, {100, 100}).AddComponent<Image>(gfx::Color{1, 0, 0, 1});
    Node& quarter = Place(half, "Quarter", {200, 200}, {150, 150});
    quarter.AddComponent<CanvasGroup>(0.5f);
    Place(quarter, "Red", {0, 0}, {100, 100}).AddComponent<Image>(gfx::Color{1, 0, 0, 1});
    Render();
    EXPECT_TRUE(PixelNear({255, 128, 128, 255}, At(100, 100), 1));
    EXPECT_TRUE(PixelNear({255, 191, 191, 255}, At(250, 250), 1));
    EXPECT_TRUE(PixelNear(kWhite, At(175, 100), 0));
}

TEST_F(PixelTest, RectMaskClipsItsSubtree) {
    Node& viewport = Place(canvas->Root(), "Viewport", {100, 100}, {100, 100});
    viewport.AddComponent<RectMask>();
    Place(viewport, "Content", {-50, -50}, {200, 200}).AddComponent<Image>(gfx::Color{0, 0, 1, 1});
    Render();
    EXPECT_TRUE(PixelNear({0, 0, 255, 255}, At(150, 150), 0));
    EXPECT_TRUE(PixelNear(kWhite, At(75, 75), 0));
    EXPECT_TRUE(PixelNear(kWhite, At(250, 150), 0));
}

TEST_F(PixelTest, HorizontalFillCutsFromItsOrigin) {
    auto& bar = Place(canvas->Root(), "Bar", {100, 100}, {200, 40}).AddComponent<Image>(theme::kAccent);
    bar.SetFill(FillMethod::Horizontal, FillOrigin::Right);
    bar.SetFillAmount(0.25f);
    Render();
    EXPECT_TRUE(PixelNear(Bytes(theme::kAccent), At(280, 120), 1));
    EXPECT_TRUE(PixelNear(kWhite, At(240, 120), 0));
}

std::shared_ptr<gfx::Texture> Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto texture = std::make_shared<gfx::Texture>(1, 1);
    const std::uint8_t rgba[4] = {r, g, b, 255};
    texture->SetPixels(rgba);
    return texture;
}

TEST_F(PixelTest, AScreenOfShapesTextAndPicturesDrawsInAHandfulOfBatches) {
    auto picture = Solid(0, 255, 0);
    for (int i = 0; i < 100; ++i) {
        Node& card = Place(canvas->Root(), "Card", {float(i % 10) * 40, float(i / 10) * 40}, {36, 36});
        card.AddComponent<Image>(theme::kSurface).SetShape(ImageShape::RoundedRect(theme::kRadiusCard));
        Node& label = card.AddChild("Label");
        label.Stretch();
        label.AddComponent<Text>(std::to_string(i), theme::kTextCaption).SetAlignment(TextAnchor::MiddleCenter);
        Place(card, "Thumbnail", {2, 2}, {6, 6});
    }
    EXPECT_EQ(1, Render().Batches) << "300 nodes of shapes and text";

    for (int i = 0; i < 100; ++i) canvas->Root().Child(i).Find("Thumbnail")->AddComponent<RawImage>(picture);
    EXPECT_EQ(2, Render().Batches) << "the labels together, though a picture comes between every two of them";
    EXPECT_TRUE(PixelNear({0, 255, 0, 255}, At(44, 44), 0));
}

TEST_F(PixelTest, BatchesKeepTheOrderOfWhatOverlaps) {
    auto green = Solid(0, 255, 0);
    auto blue = Solid(0, 0, 255);
    Place(canvas->Root(), "Green", {50, 50}, {100, 100}).AddComponent<RawImage>(green);
    Place(canvas->Root(), "Red", {80, 80}, {40, 40}).AddComponent<Image>(gfx::Color{1, 0, 0, 1});
    Place(canvas->Root(), "Green elsewhere", {200, 200}, {50, 50}).AddComponent<RawImage>(green);
    Place(canvas->Root(), "Blue", {95, 95}, {40, 40}).AddComponent<RawImage>(blue);
    EXPECT_EQ(2, Render().Batches) << "both greens and the red, then the blue";
    EXPECT_TRUE(PixelNear({0, 255, 0, 255}, At(60, 60), 0));
    EXPECT_TRUE(PixelNear({255, 0, 0, 255}, At(85, 85), 0));
    EXPECT_TRUE(PixelNear({0, 0, 255, 255}, At(110, 110), 0));
    EXPECT_TRUE(PixelNear({0, 255, 0, 255}, At(220, 220), 0));
}

}  // namespace
}  // namespace hp::ui
