#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GalleryBytes.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "level/BoundingBoxData.h"
#include "level/CanvasSpace.h"
#include "level/GamingModel.h"
#include "level/GamingRenderConfig.h"
#include "support/GlTestContext.h"
#include "support/TestApp.h"

namespace hp::gfx {
void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace hp::gfx

namespace hp::level {
namespace {

using gfx::Vector2;
using gfx::Vector3;

constexpr Vector2 kStencil{2048, 2048};
constexpr Vector2 kRenderer{750, 750};

TEST(GamingRenderConfigTest, ALoadedLevelGetsTheFixedSizes) {
    const auto config = GamingRenderConfig::ForLoadedLevel();
    EXPECT_EQ(config.aspectRatio, 1.0f);
    EXPECT_EQ(config.minScale, 0.9f);
    EXPECT_EQ(config.maxScale, 10.0f);
    EXPECT_EQ(config.outlineTextureSize, kStencil);
    EXPECT_EQ(config.stencilTextureSize, kStencil);
    EXPECT_EQ(config.thumbnailSaveSize, (Vector2{512, 512}));
    EXPECT_EQ(config.wallpaperSaveSize, kStencil);
    EXPECT_EQ(config.canvasShape, CanvasShape::Square);
    EXPECT_EQ(GamingRenderConfig{}, (GamingRenderConfig{0, 0, 0, {}, {}, {}, {}, CanvasShape::Square}))
        << "the renderer's own starting configuration is all zero";
    EXPECT_EQ(kLoadedRendererSize, kRenderer);
}

TEST(CanvasSpaceTest, StencilSpaceRunsDownwardsAndTheCanvasUpwards) {
    struct Case {
        Vector2 stencil;
        Vector3 renderer;
    };
    for (const auto& c :
         std::vector<Case>{{{0, 0}, {0, 750, 0}}, {{2048, 2048}, {750, 0, 0}}, {{1024, 512}, {375, 562.5f, 0}}}) {
        EXPECT_EQ(CanvasSpace::StencilToRenderer(c.stencil, kStencil, kRenderer), c.renderer);
    }
}

TEST(CanvasSpaceTest, TouchesAndNumbersInNormalizedSpace) {
    EXPECT_EQ(CanvasSpace::TouchToStencil({0.25f, 0.75f}, kStencil), (Vector2{512, 512}));
    EXPECT_EQ(CanvasSpace::TouchToStencil({0, 0}, kStencil), (Vector2{0, 2048})) << "the bottom-left touch";
    EXPECT_EQ(CanvasSpace::TouchToRenderer({0.25f, 0.75f}, kRenderer), (Vector2{187.5f, 562.5f}));
    EXPECT_EQ(CanvasSpace::NumberToNormalized(512, 1536, kStencil), (Vector2{0.25f, 0.25f}));
    // A number round-trips: normalized → stencil gives the number's position back.
    auto normalized = CanvasSpace::NumberToNormalized(150.5f, 800, kStencil);
    EXPECT_EQ(CanvasSpace::TouchToStencil(normalized, kStencil), (Vector2{150.5f, 800}));
}

TEST(CanvasSpaceTest, TheStencilArrayIsBottomRowFirstAndOutsideReadsTransparent) {
    // A 3 × 2 image: row 0 of the array is the bottom row.
    const std::vector<Color32> pixels{{1, 0, 0, 255}, {2, 0, 0, 255}, {3, 0, 0, 255},
                                      {4, 0, 0, 255}, {5, 0, 0, 255}, {6, 0, 0, 255}};
    struct Case {
        std::int32_t x, y;
        std::int64_t index;
        Color32 color;
    };
    const std::vector<Case> cases{
        {0, 2, 0, {1, 0, 0, 255}},  // stencil y = height: the bottom row
        {2, 1, 5, {6, 0, 0, 255}},  // y = 1: the top row of this image
        {0, 0, 6, {}},              // y = 0 lands past the end
        {-1, 2, -1, {}},            // a negative index
        {3, 1, 6, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CanvasSpace::StencilArrayIndex(c.x, c.y, 3, 2), c.index) << "(" << c.x << ", " << c.y << ")";
        auto color = CanvasSpace::SampleStencil(pixels, c.x, c.y, 3, 2);
        EXPECT_EQ(color.R, c.color.R) << "(" << c.x << ", " << c.y << ")";
        EXPECT_EQ(color.A, c.color.A) << "(" << c.x << ", " << c.y << ")";
    }
    EXPECT_EQ(CanvasSpace::StencilArrayIndex(5, 0, 2048, 2048), 5 + 2048 * 2048) << "the full-size top row";
}

BoundingBoxData Box(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax) {
    BoundingBoxData box;
    box.x_min = xMin;
    box.x_max = xMax;
    box.y_min = yMin;
    box.y_max = yMax;
    return box;
}

TEST(BoundingBoxDataTest, CornersArePaddedByFivePixelsAndClampedToTheImage) {
    struct Case {
        const char* name;
        BoundingBoxData box;
        Vector2 topLeft, bottomLeft, bottomRight, topRight;
    };
    const std::vector<Case> cases{
        {"inside", Box(100, 300, 700, 900), {95, 905}, {95, 695}, {305, 695}, {305, 905}},
        {"touching every edge", Box(0, 2047, 0, 2047), {0, 2048}, {0, 0}, {2048, 0}, {2048, 2048}},
        {"one pixel from the edges", Box(3, 2046, 2, 2045), {0, 2048}, {0, 0}, {2048, 0}, {2048, 2048}},
        {"a single pixel", Box(10, 10, 20, 20), {5, 25}, {5, 15}, {15, 15}, {15, 25}},
        {"still at its initial values: no margin", BoundingBoxData{}, {2048, 0}, {2048, 2048}, {0, 2048}, {0, 0}},
        {"inverted in y only: no margin", Box(100, 300, 900, 700), {100, 700}, {100, 900}, {300, 900}, {300, 700}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.box.TopLeft(), c.topLeft) << c.name;
        EXPECT_EQ(c.box.BottomLeft(), c.bottomLeft) << c.name;
        EXPECT_EQ(c.box.BottomRight(), c.bottomRight) << c.name;
        EXPECT_EQ(c.box.TopRight(), c.topRight) << c.name;
    }
    EXPECT_EQ(BoundingBoxData::ClampCorner({-0.5f, 2048.5f}), (Vector2{0, 2048}));
    EXPECT_EQ(BoundingBoxData::ClampCorner({12.25f, 2048}), (Vector2{12.25f, 2048}));
}

TEST(BoundingBoxDataTest, CentreAreaAndUnfilledRate) {
    auto box = Box(100, 301, 700, 900);
    box.coverageCounter = 1;
    EXPECT_EQ(box.center(), (Vector2{200.5f, 800}));
    EXPECT_EQ(box.area(), 200.0f * 201.0f);
    EXPECT_EQ(box.unfillRate(), 200.0f * 201.0f - 1);
    EXPECT_EQ(Box(9999, 0, 700, 900).area(), 200.0f * -9999.0f) << "x still at its initial values: a negative area";
}

TEST(BoundingBoxDataTest, BoxesAtThe32BitLimitsMeasureWithoutWrappingAround) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const BoundingBoxData whole = Box(kMin, kMax, kMin, kMax);
    EXPECT_EQ(whole.center(), (Vector2{0, 0}));
    EXPECT_FLOAT_EQ(whole.area(), 4294967295.0f * 4294967295.0f);
    EXPECT_EQ(whole.TopLeft(), (Vector2{0, 2048})) << "padded outwards, then clamped";
    EXPECT_EQ(whole.BottomRight(), (Vector2{2048, 0}));
    const BoundingBoxData far = Box(kMax, kMax, kMax, kMax);
    EXPECT_EQ(far.center(), (Vector2{2147483648.0f, 2147483648.0f}));
    EXPECT_EQ(far.TopRight(), (Vector2{2048, 2048}));
}

TEST(GamingModelTest, ResetTempDataZeroesTheVisitCountersOnly) {
    GamingModel model;
    model.RealGamePaintTime = 77;
    model.SingleGamePaintAreas = 3;
    model.SingleGamePaintTime = 4;
    model.SinglePlayerIdleTimer = 5;
    model.SingleUseTipsCount = 6;
    model.ResetTempData();
    EXPECT_EQ(model.SingleGamePaintAreas, 0);
    EXPECT_EQ(model.SingleGamePaintTime, 0);
    EXPECT_EQ(model.SinglePlayerIdleTimer, 0);
    EXPECT_EQ(model.SingleUseTipsCount, 0);
    EXPECT_EQ(model.RealGamePaintTime, 77) << "the level's total painting time stays";
}

TEST(GamingModelTest, LevelUuidIsTheCurrentLevels) {
    GamingModel model;
    EXPECT_EQ(model.LevelUuid(), "");
    model.CurrentLevelData = test::MakeLevel("u-7");
    EXPECT_EQ(model.LevelUuid(), "u-7");
}

class GamingModelGlTest : public hp::test::GlTest {};

TEST_F(GamingModelGlTest, UsageRamCountsTheLevelsPictures) {
    hp::test::TestApp app;
    app::MainBus bus(app.Services());
    auto& config = bus.InitModel(std::make_unique<app::ConfigModel>(app.build));
    auto& model = bus.InitModel(std::make_unique<GamingModel>());
    config.ColorRTConfig.DataSize = 4;
    EXPECT_EQ(model.DebugGetUsageRam(), 0.0f) << "no pictures, nothing counted";

    model.TextureOutline = std::make_unique<gfx::RenderTarget>(1024, 1024);
    model.TextureStencil = std::make_unique<gfx::Texture>(512, 256);
    EXPECT_FLOAT_EQ(model.DebugGetUsageRam(), 1.0f + 1.0f) << "outline 1 byte, stencil 8 bytes a pixel";

    model.TextureColored = std::make_unique<gfx::RenderTarget>(1024, 512);
    model.TextureResult = std::make_unique<gfx::RenderTarget>(512, 512);
    EXPECT_FLOAT_EQ(model.DebugGetUsageRam(), 2.0f + 1.0f + 0.5f) << "coloured and result: data size / 2 a pixel";
}

}  // namespace
}  // namespace hp::level
