// The number labels of a small level: the size each group number is drawn at, where its vertices land,
// which font-size buckets a detail level shows, the fade-in, hiding on fill, and the drawn pixels.
#include "painting/SingleMeshNumberRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "level/CanvasSpace.h"
#include "platform/async/Spawn.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiTestSupport.h"
#include "support/LoopDriver.h"
#include "support/PaintingLevel.h"

namespace hp::painting {
namespace {

using test::PaintingLevel;
using test::RegionSpec;

constexpr int kSide = 750;  // the renderer's size, drawn one canvas unit per pixel

// Starts inside out, with the low edges at the largest float and the high edges at the lowest, so
// the first vertex replaces all four. left must stay declared before bottom, and right before top,
// because each second one is initialised from the first.
struct Extent {
    float left = std::numeric_limits<float>::max(), bottom = left;
    float right = std::numeric_limits<float>::lowest(), top = right;
    float Width() const { return right - left; }
    float Height() const { return top - bottom; }
    gfx::Vector2 Centre() const { return {(left + right) / 2, (bottom + top) / 2}; }
};

// One colour per group, with count set to the highest group number in the level, such as 100 for
// groups 9, 10 and 100. They can all be the same, as the labels are drawn in the theme's text
// colour.
std::vector<app::FillColor> Colors(int count) { return std::vector<app::FillColor>(count, {200, 100, 50, 255}); }

// Tests lay the labels out with Generate, bring the overall alpha to 1 with FadeIn, then change
// the detail level or fill regions. Results are read from the renderer's vertex list, or from real
// pixels through Render.
class NumberRendererTest : public hp::test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_TRUE(hp::test::SharedGlContext()->MakeCurrent());
        std::string error;
        resources = hp::test::SharedUiResources(&error);
        ASSERT_NE(resources, nullptr) << "no UI resources: " << error;
        canvas = std::make_unique<ui::Canvas>(*resources);
        // Keeps one canvas unit equal to one pixel, so a position from CanvasSpace can be compared
        // with pixel coordinates without scaling.
        canvas->Scaler().ScaleMode = ui::CanvasScaler::Mode::ConstantPixelSize;
        canvas->SetScreenSize({kSide, kSide});

        ui::Node& templateNode = canvas->Root().AddChild("NumberTemplate");
        templateNode.SetActive(false);
        textTemplate = &templateNode.AddComponent<VerticesAccessibleText>(resources->Family(ui::FontKind::Sans));
        ui::Node& node = canvas->Root().AddChild("Numbers");
        // Anchors and pivot at the bottom left corner make the node's own coordinates equal to
        // canvas coordinates, which the pixel test relies on.
        node.SetAnchors({0, 0}, {0, 0});
        node.Pivot = {0, 0};
        node.SizeDelta = {kSide, kSide};
        numbers = &node.AddComponent<SingleMeshNumberRenderer>(*textTemplate);
    }

    // The labels refer back to the level's own areas through areaRef, so a test must fill regions
    // on this same object for its labels to react.
    void Generate(PaintingLevel& level) {
        async::Spawn(numbers->GenerateNumbers(level.areas, level.config.stencilTextureSize, level.rendererSize));
        ASSERT_TRUE(numbers->sortedNumberDatas().has_value()) << "GenerateNumbers completes without waiting";
    }

    // Fades in to completion at `detailLevel`.
    void FadeIn(float detailLevel) {
        bool done = false;
        // The closure is named and kept until the frames have run, because a coroutine lambda
        // reads its captures from the closure object and not from a copy.
        auto fade = [&]() -> async::Task<void> {
            co_await numbers->NumberFadeOn(detailLevel);
            done = true;
        };
        async::Spawn(fade());
        // At 3 per second a 16 ms frame adds 0.048, so about 21 steps reach 1 and 40 frames leave
        // ample room.
        loop.StepFrames(40);
        ASSERT_TRUE(done);
    }

    const SingleMeshNumberRenderer::NumberData& NumberOf(std::int32_t regionIndex) const {
        for (const auto& [key, bucket] : *numbers->sortedNumberDatas())
            for (const auto& number : bucket)
                if (number->areaRef->Source.Index == regionIndex) return *number;
        ADD_FAILURE() << "no number for region " << regionIndex;
        static const SingleMeshNumberRenderer::NumberData none;
        return none;
    }

    Extent ExtentOf(std::int32_t regionIndex) const {
        const auto& number = NumberOf(regionIndex);
        Extent extent;
        for (int i = number.vertexStart; i < number.vertexEnd; ++i) {
            const auto& pos = numbers->verticesToDraw()[static_cast<std::size_t>(i)].pos;
            extent.left = std::min(extent.left, pos.x);
            extent.right = std::max(extent.right, pos.x);
            extent.bottom = std::min(extent.bottom, pos.y);
            extent.top = std::max(extent.top, pos.y);
        }
        return extent;
    }

    // The alpha every vertex of the region's number carries; NaN when they disagree.
    float VertexAlphaOf(std::int32_t regionIndex) const {
        const auto& number = NumberOf(regionIndex);
        const float first = numbers->verticesToDraw()[static_cast<std::size_t>(number.vertexStart)].color.a;
        // Mixed alphas give NaN, which equals nothing, itself included, so a comparison with
        // EXPECT_EQ fails whatever value was expected.
        for (int i = number.vertexStart; i < number.vertexEnd; ++i)
            if (numbers->verticesToDraw()[static_cast<std::size_t>(i)].color.a != first)
                return std::numeric_limits<float>::quiet_NaN();
        return first;
    }

    std::vector<std::uint8_t> Render() {
        canvas->Update(0.016f);
        gfx::RenderTarget target(kSide, kSide);
        canvas->RenderTo(target, ui::theme::kBackground);
        return target.ReadPixels();
    }

    hp::test::LoopDriver loop;
    ui::UiResources* resources = nullptr;
    std::unique_ptr<ui::Canvas> canvas;
    VerticesAccessibleText* textTemplate = nullptr;
    SingleMeshNumberRenderer* numbers = nullptr;
};

TEST(NumberFontSizeTest, EveryDigitBeyondTheFirstShrinksTheSizeByAFifthWithinTwoTo150) {
    struct Case {
        float fontSize;
        std::int32_t group;
        std::int32_t expected;
    };
    // The size is 2 * fontSize * 0.8^(digits - 1), cut to a whole number, with the lower limit
    // applied after the shrinking. Raising it to 2 first would not do for the last row: 2 * 0.512
    // gives 1.024, below the minimum.
    const Case cases[] = {
        {20, 9, 40},    // one digit: twice the region's size
        {20, 10, 32},   // two digits: 0.8 of that
        {20, 100, 25},  // three: 0.64, truncated from 25.6
        {100, 1, 150},  // 200 before the clamp
        {75, 5, 150},   // the generator's largest size reaches the clamp exactly
        {1, 1000, 2},   // 1.024 raised to the smallest size
    };
    for (const Case& c : cases)
        EXPECT_EQ(SingleMeshNumberRenderer::NumberFontSize(c.fontSize, c.group), c.expected)
            << "FontSize " << c.fontSize << ", group " << c.group;
}

TEST_F(NumberRendererTest, NumbersAreLaidOutAtTheirSizeAndCentredOnTheirNumberPosition) {
    // Regions 1 to 3 have one, two and three digits at the default size of 20. Regions 4 and 5
    // differ in size but both end up at 150: 200 is clamped, and 75 doubled fits exactly.
    auto level = PaintingLevel::Make(
        {{.index = 1, .group = 9, .left = 100, .top = 100, .right = 499, .bottom = 399},
         {.index = 2, .group = 10, .left = 600, .top = 100, .right = 999, .bottom = 399},
         {.index = 3, .group = 100, .left = 1100, .top = 100, .right = 1499, .bottom = 399},
         {.index = 4, .group = 1, .left = 100, .top = 900, .right = 1099, .bottom = 1699, .fontSize = 100},
         {.index = 5, .group = 1, .left = 1200, .top = 900, .right = 1999, .bottom = 1699, .fontSize = 75}},
        Colors(100));
    Generate(level);

    const float scale = level.rendererSize.y / PaintingLevel::kSize;
    for (std::int32_t region : {1, 2, 3, 4, 5}) {
        const auto& source = level.Area(region).Source;
        const gfx::Vector3 at = level::CanvasSpace::StencilToRenderer(
            {source.NumberX, source.NumberY}, level.config.stencilTextureSize, level.rendererSize);
        const Extent extent = ExtentOf(region);
        EXPECT_NEAR(extent.Centre().x, at.x, 0.5f) << "region " << region;
        EXPECT_NEAR(extent.Centre().y, at.y, 0.5f) << "region " << region;
        EXPECT_EQ((NumberOf(region).vertexEnd - NumberOf(region).vertexStart) % 6, 0) << "two triangles per glyph";
    }
    // Digits share one height, so the heights compare as the sizes do: 40, 32 and 25 stencil pixels.
    const float nine = ExtentOf(1).Height();
    EXPECT_NEAR(ExtentOf(2).Height() / nine, 32.0f / 40, 0.03f);
    EXPECT_NEAR(ExtentOf(3).Height() / nine, 25.0f / 40, 0.03f);
    EXPECT_NEAR(ExtentOf(4).Height(), ExtentOf(5).Height(), 0.01f) << "FontSize 100 draws at the largest size, 150";
    // The ink of a digit stands about 0.71 em; the quads add the distance-field margin around it.
    EXPECT_GT(nine, 40 * 0.71f * scale);
    EXPECT_LT(nine, 40 * 1.2f * scale);
}

TEST_F(NumberRendererTest, ARegionFilledBeforehandStartsHiddenAndAnyFillHidesItsNumber) {
    auto level = PaintingLevel::Make({{.index = 1, .group = 1, .left = 100, .top = 100, .right = 499, .bottom = 399},
                                      {.index = 2, .group = 2, .left = 600, .top = 100, .right = 999, .bottom = 399}},
                                     Colors(2));
    // Filled before the labels exist, so no change is signalled later and GenerateNumbers itself
    // has to take the state into account.
    level.Area(2).SetBeingFilled(true);
    Generate(level);
    FadeIn(1);
    EXPECT_EQ(VertexAlphaOf(1), 1);
    EXPECT_EQ(VertexAlphaOf(2), 0);

    // Filled after the labels exist: the alpha drops at once, with no frame in between, and the
    // flag marks the vertices for upload.
    level.Area(1).SetBeingFilled(true);
    EXPECT_EQ(VertexAlphaOf(1), 0) << "NumberHide";
    EXPECT_TRUE(numbers->needUpdateVertices());
    numbers->UpdateNumberAlpha(1);
    EXPECT_EQ(VertexAlphaOf(1), 0) << "the level of detail leaves a filled region's number alone";
}

// Four buckets, FontSize 10, 20, 30 and 40, with reverse ranks 3, 2, 1 and 0: a step of 0.25 reveals the
// next smaller size once 40 % of its step is reached.
TEST_F(NumberRendererTest, ADetailLevelShowsTheBucketsItReaches) {
    auto level = PaintingLevel::Make(
        {{.index = 1, .group = 1, .left = 100, .top = 100, .right = 299, .bottom = 299, .fontSize = 10},
         {.index = 2, .group = 1, .left = 400, .top = 100, .right = 599, .bottom = 299, .fontSize = 20},
         {.index = 3, .group = 1, .left = 700, .top = 100, .right = 899, .bottom = 299, .fontSize = 30},
         {.index = 4, .group = 1, .left = 1000, .top = 100, .right = 1199, .bottom = 299, .fontSize = 40},
         {.index = 5, .group = 1, .left = 1300, .top = 100, .right = 1499, .bottom = 299, .fontSize = 40}},
        Colors(1));
    Generate(level);
    // Ends the fade first, so that a shown label has an alpha of exactly 1 and the cases can
    // compare for equality.
    FadeIn(1);
    ASSERT_EQ(numbers->sortedNumberDatas()->size(), 4u) << "two regions share bucket 40";

    struct Case {
        float detail;
        std::set<float> shown;  // FontSizes
    };
    // With n buckets, one of reverse rank r shows once the detail reaches (r + 0.4) / n. Here that
    // is 0.1 for size 40, 0.35 for 30, 0.6 for 20 and 0.85 for 10, so 0.8 shows three sizes and 1
    // shows all four. The rows run on one renderer in this order, so the falling levels at the end
    // check that labels are hidden again.
    const Case cases[] = {
        {0, {}},           {0.09f, {}},  // 36 % of the first step
        {0.1f, {40}},                    // 40 %
        {0.25f, {40}},                   // on a step: rank 1 not yet
        {0.36f, {30, 40}},               // 44 % of the second step
        {0.5f, {30, 40}},  {0.8f, {20, 30, 40}}, {1, {10, 20, 30, 40}}, {0.75f, {20, 30, 40}},  // and back down
        {0.2f, {40}},
    };
    for (const Case& c : cases) {
        numbers->UpdateNumberAlpha(c.detail);
        for (std::int32_t region = 1; region <= 5; ++region) {
            const float fontSize = level.Area(region).Source.FontSize;
            EXPECT_EQ(VertexAlphaOf(region), c.shown.contains(fontSize) ? 1.0f : 0.0f)
                << "detail " << c.detail << ", FontSize " << fontSize;
        }
    }
}

TEST_F(NumberRendererTest, ASingleBucketShowsFromFortyPercent) {
    auto level = PaintingLevel::Make({{.index = 1, .group = 3, .left = 100, .top = 100, .right = 299, .bottom = 299}},
                                     Colors(3));
    Generate(level);
    // One bucket makes the step the whole range, so the limit is 0.4. The fade completes at 0.39
    // with the label still hidden: overall alpha and detail level are separate conditions.
    FadeIn(0.39f);
    EXPECT_EQ(VertexAlphaOf(1), 0);
    numbers->UpdateNumberAlpha(0.4f);
    EXPECT_EQ(VertexAlphaOf(1), 1);
    numbers->UpdateNumberAlpha(0.15f);
    EXPECT_EQ(VertexAlphaOf(1), 0) << "the least detail the painting screen asks for";
}

TEST_F(NumberRendererTest, TheNormalizedLevelOfAFontSizeIsItsPlaceAmongTheBuckets) {
    // The buckets are keyed by the regions' own FontSize and not by the drawn size, which is why 1
    // appears as a key although no label is drawn that small.
    auto level = PaintingLevel::Make(
        {{.index = 1, .group = 1, .left = 100, .top = 100, .right = 299, .bottom = 299, .fontSize = 1},
         {.index = 2, .group = 1, .left = 400, .top = 100, .right = 599, .bottom = 299, .fontSize = 3},
         {.index = 3, .group = 1, .left = 700, .top = 100, .right = 899, .bottom = 299, .fontSize = 20},
         {.index = 4, .group = 1, .left = 1000, .top = 100, .right = 1199, .bottom = 299, .fontSize = 150}},
        Colors(1));
    EXPECT_EQ(numbers->GetNormalizedLevel(20), 0) << "before any numbers";
    Generate(level);
    struct Case {
        std::int32_t fontSize;
        float expected;
    };
    // A size that is found gives 1 - index / count over the ascending keys: 20 has index 2 of 4,
    // so 1 - 2/4 = 0.5. A size without a bucket gives 0, as with 7.
    const Case cases[] = {
        {3, 0.75f},                              // keys 1, 3, 20, 150: the second
        {20, 0.5f}, {150, 0.25f}, {400, 0.25f},  // clamped to 150
        {1, 0},                                  // clamped to 2, which has no bucket, although 1 has
        {2, 0},     {7, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(numbers->GetNormalizedLevel(c.fontSize), c.expected) << "font size " << c.fontSize;
}

TEST_F(NumberRendererTest, TheFadeRisesByThreePerSecondAndAFillDuringItStaysHidden) {
    auto level = PaintingLevel::Make({{.index = 1, .group = 1, .left = 100, .top = 100, .right = 499, .bottom = 399},
                                      {.index = 2, .group = 2, .left = 600, .top = 100, .right = 999, .bottom = 399}},
                                     Colors(2));
    Generate(level);
    loop.StepFrames(2);  // the clock measures 16 ms frames from the second frame on
    bool done = false;
    auto fade = [&]() -> async::Task<void> {
        co_await numbers->NumberFadeOn(1);
        done = true;
    };
    async::Spawn(fade());
    // Spawn takes the first step before returning and each frame adds one more, so four frames
    // make five steps: 5 * 0.048 = 0.24.
    loop.StepFrames(4);
    EXPECT_NEAR(numbers->globleAlpha(), 5 * 0.016f * 3, 1e-4f) << "the first step is taken at once";
    EXPECT_FLOAT_EQ(VertexAlphaOf(1), numbers->globleAlpha());

    // Filled at alpha 0.24, so the later fade steps have to pass this label by instead of writing
    // the rising alpha into it.
    level.Area(2).SetBeingFilled(true);
    loop.StepFrames(15);
    EXPECT_FALSE(done) << "twenty steps of 0.048 reach 0.96";
    // The 21st step would give 1.008, and the alpha is held at exactly 1.
    loop.StepFrames(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(numbers->globleAlpha(), 1);
    EXPECT_EQ(VertexAlphaOf(1), 1);
    EXPECT_EQ(VertexAlphaOf(2), 0) << "filled while fading in";
}

// Dark pixels of the theme's text colour around the number and nowhere else; none once its region is filled.
TEST_F(NumberRendererTest, ANumberIsDrawnAtItsPositionAndVanishesWhenItsRegionIsFilled) {
    // Each region is 600 stencil pixels square, so the labels sit at about the middle, (500, 600)
    // and (1500, 1500), the positions used below. At FontSize 40 and one digit they are drawn at
    // size 80.
    auto level = PaintingLevel::Make(
        {{.index = 1, .group = 7, .left = 200, .top = 300, .right = 799, .bottom = 899, .fontSize = 40},
         {.index = 2, .group = 2, .left = 1200, .top = 1200, .right = 1799, .bottom = 1799, .fontSize = 40}},
        Colors(7));
    Generate(level);
    FadeIn(1);
    const gfx::Vector3 first =
        level::CanvasSpace::StencilToRenderer({500, 600}, level.config.stencilTextureSize, level.rendererSize);
    const gfx::Vector3 second =
        level::CanvasSpace::StencilToRenderer({1500, 1500}, level.config.stencilTextureSize, level.rendererSize);
    // A number of 80 stencil pixels stands about 21 canvas units tall.
    const auto darkPixels = [&](const std::vector<std::uint8_t>& pixels, gfx::Vector3 around, float reach) {
        int count = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const bool near = std::abs(x + 0.5f - around.x) <= reach && std::abs(y + 0.5f - around.y) <= reach;
                // Only the red channel is tested. The text colour has 0x43 there, under the limit
                // of 0x60, while the white background is far over it.
                if (near && hp::test::PixelAt(pixels, kSide, x, y)[0] < 0x60) ++count;
            }
        return count;
    };

    auto pixels = Render();
    EXPECT_GT(darkPixels(pixels, first, 16), 40) << "the 7";
    EXPECT_GT(darkPixels(pixels, second, 16), 40) << "the 2";
    // The lowest red value in the box shows whether some pixel is covered in full: a label at
    // partial alpha would leave it lighter than 0x43.
    int darkest = 255;
    for (int y = static_cast<int>(first.y) - 16; y < first.y + 16; ++y)
        for (int x = static_cast<int>(first.x) - 16; x < first.x + 16; ++x)
            darkest = std::min(darkest, hp::test::PixelAt(pixels, kSide, x, y)[0]);
    EXPECT_NEAR(darkest, 0x43, 2) << "the theme's text colour inside the strokes";
    int strayed = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // The box reaches 16 units each way, against about 10.5 for half the height of a
            // label, which leaves room for the soft edges. Outside both boxes even a slight tint
            // counts as strayed, since the colour must be exactly white.
            const auto near = [&](gfx::Vector3 p) { return std::abs(x - p.x) <= 16 && std::abs(y - p.y) <= 16; };
            if (!near(first) && !near(second) &&
                hp::test::PixelAt(pixels, kSide, x, y) != hp::test::Rgba{255, 255, 255, 255})
                ++strayed;
        }
    EXPECT_EQ(strayed, 0) << "pixels touched away from both numbers";

    level.Area(1).SetBeingFilled(true);
    pixels = Render();
    EXPECT_EQ(darkPixels(pixels, first, 16), 0) << "the filled region's number";
    EXPECT_GT(darkPixels(pixels, second, 16), 40) << "the other number stays";
    EXPECT_FALSE(numbers->needUpdateVertices()) << "uploaded in the frame";
}

TEST_F(NumberRendererTest, FillingARegionAfterTheRendererIsGoneDoesNothing) {
    auto level = PaintingLevel::Make({{.index = 1, .group = 1, .left = 100, .top = 100, .right = 499, .bottom = 399}},
                                     Colors(1));
    Generate(level);
    // Destroy is followed by the end of the frame so that the renderer is gone before the fill.
    // From here on numbers points to a destroyed component and must not be used.
    numbers->GetNode().Destroy();
    canvas->EndFrame();
    // A handler still attached to the area would now run on the destroyed renderer; the test
    // passes when the fill simply takes effect on the area.
    level.Area(1).SetBeingFilled(true);
    EXPECT_TRUE(level.Area(1).BeingFilled());
}

}  // namespace
}  // namespace hp::painting
