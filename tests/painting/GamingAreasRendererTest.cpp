// The region renderer drawn through a canvas into a 512 × 512 target over white. The renderer's node
// covers the canvas with one canvas unit per pixel and a renderer size of 512, so a pixel spans 4 × 4
// stencil pixels and its centre lands on stencil column 4x + 2, row 4y + 2 counted from the bottom.
#include "painting/GamingAreasRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppModel.h"
#include "painting/GameViewAreaRendererException.h"
#include "painting/RegionMaterials.h"
#include "painting/support/PaintingLevel.h"
#include "platform/async/Spawn.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiTestSupport.h"
#include "support/LogCapture.h"
#include "support/LoopDriver.h"

namespace hp::painting {
namespace {

using hp::test::PixelAt;
using hp::test::Rgba;
using test::PaintingLevel;
using test::RegionSpec;

constexpr int kSide = 512;
constexpr float kRenderer = 512;
const Rgba kWhite{255, 255, 255, 255};
const app::FillColor kRed{220, 40, 40, 255};
const app::FillColor kBlue{30, 90, 200, 255};
const Rgba kRedPixel{220, 40, 40, 255};
const Rgba kBluePixel{30, 90, 200, 255};
const Rgba kMagenta{255, 0, 255, 255};

// Region 1 and 2 share a vertical border; region 3 stands apart.
const std::vector<RegionSpec> kThreeRegions{
    {.index = 1, .group = 1, .left = 100, .top = 200, .right = 299, .bottom = 399},
    {.index = 2, .group = 2, .left = 300, .top = 200, .right = 499, .bottom = 399},
    {.index = 3, .group = 1, .left = 600, .top = 600, .right = 799, .bottom = 799},
};

std::unique_ptr<gfx::Texture> MakeTexture(int width, int height, const std::function<Rgba(int, int)>& pixel) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int channel : pixel(x, y)) rgba.push_back(static_cast<std::uint8_t>(channel));
    auto texture = std::make_unique<gfx::Texture>(width, height);
    texture->SetPixels(rgba);
    return texture;
}

struct InitOutcome {
    bool finished = false;
    std::optional<std::string> error;
};

async::Task<void> RunInit(GamingAreasRenderer& renderer, PaintingLevel& level, gfx::Vector2 rendererSize,
                          gfx::Texture* stencil, gfx::Texture* filled, gfx::Texture* grid, InitOutcome& outcome) {
    try {
        co_await renderer.Init(level.areas, level.config, rendererSize, stencil, filled, grid, level.stencils);
    } catch (const GameViewAreaRendererException& error) {
        outcome.error = error.what();
    }
    outcome.finished = true;
}

class GamingAreasRendererTest : public hp::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas->SetScreenSize({kSide, kSide});
        target = std::make_unique<gfx::RenderTarget>(kSide, kSide);
        // Magenta wherever sampled: the highlight pattern of most tests.
        solidGrid = MakeTexture(4, 4, [](int, int) { return kMagenta; });
    }

    GamingAreasRenderer& AddRenderer(gfx::Vector2 corner = {0, 0}, float scale = 1) {
        ui::Node& node = Place(canvas->Root(), "Regions", corner, {kRenderer, kRenderer});
        node.LocalScale = {scale, scale};
        auto normal = MakeRegionMaterial(false);
        auto textured = MakeRegionMaterial(true);
        EXPECT_TRUE(normal && textured) << "the region shaders compile";
        return node.AddComponent<GamingAreasRenderer>(std::move(*normal), std::move(*textured));
    }

    // Makes the level and a renderer, and initialises it; answers the Init's error, if any.
    std::optional<std::string> Build(const std::vector<RegionSpec>& regions,
                                     const std::vector<app::FillColor>& colors = {kRed, kBlue},
                                     gfx::Texture* filled = nullptr, gfx::Texture* grid = nullptr) {
        level = PaintingLevel::Make(regions, colors);
        stencil = level.MakeStencilTexture();
        renderer = &AddRenderer();
        return Init(*renderer, filled, grid ? grid : solidGrid.get());
    }

    std::optional<std::string> Init(GamingAreasRenderer& into, gfx::Texture* filled, gfx::Texture* grid) {
        InitOutcome outcome;
        async::Spawn(RunInit(into, level, {kRenderer, kRenderer}, stencil.get(), filled, grid, outcome));
        EXPECT_TRUE(driver.RunUntil([&] { return outcome.finished; })) << "Init finishes";
        return outcome.error;
    }

    void Frames(int count, float seconds = 0.1f) {
        for (int i = 0; i < count; ++i) {
            driver.StepFrames(1, std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
            canvas->Update(seconds);
        }
    }

    std::vector<std::uint8_t> Render() {
        canvas->RenderTo(*target, ui::theme::kBackground);
        return target->ReadPixels();
    }

    // The region whose stencil pixel the centre of pixel (x, y) samples; -1 for none. `unit` is stencil
    // pixels per target pixel and `origin` the renderer's lower-left corner in target pixels.
    int RegionAt(int x, int y, int unit = 4, int originX = 0, int originY = 0) const {
        const int column = (x - originX) * unit + unit / 2, row = (y - originY) * unit + unit / 2;
        if (column < 0 || row < 0 || column >= PaintingLevel::kSize || row >= PaintingLevel::kSize) return -1;
        const level::Color32 c = level.stencils[static_cast<std::size_t>(row) * PaintingLevel::kSize + column];
        return c.A ? c.G * 256 + c.B : -1;
    }

    // Stencil space (y from the top) to renderer units.
    static gfx::Vector2 ToRenderer(gfx::Vector2 stencil) {
        return {stencil.x / 2048 * kRenderer, kRenderer * (1 - stencil.y / 2048)};
    }

    hp::test::LoopDriver driver;
    std::unique_ptr<gfx::RenderTarget> target;
    std::unique_ptr<gfx::Texture> solidGrid;
    PaintingLevel level;
    std::unique_ptr<gfx::Texture> stencil;
    GamingAreasRenderer* renderer = nullptr;
};

int CountDifferent(const std::vector<std::uint8_t>& pixels, const Rgba& colour) {
    int different = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (PixelAt(pixels, kSide, x, y) != colour) ++different;
    return different;
}

TEST_F(GamingAreasRendererTest, UnfilledRegionsAreTransparent) {
    ASSERT_EQ(std::nullopt, Build(kThreeRegions));
    Frames(1);
    EXPECT_EQ(0, CountDifferent(Render(), kWhite)) << "pixels that are not the background";
}

struct FillCase {
    const char* name;
    bool withAnimation;
    bool splatter;
};

TEST_F(GamingAreasRendererTest, AFillWithoutAnimationShowsExactlyTheGroupColourAndNothingElse) {
    const FillCase cases[] = {{"without animation", false, true}, {"with the splatter effect off", true, false}};
    for (const FillCase& c : cases) {
        ASSERT_EQ(std::nullopt, Build(kThreeRegions)) << c.name;
        renderer->SetEnableSplatterEffect(c.splatter);
        renderer->HighlightArea(level.Area(2), true);
        Frames(1);
        const auto before = Render();
        renderer->FillArea(level.Area(1), c.withAnimation, ToRenderer({150, 300}), {150, 300});
        EXPECT_EQ(0u, renderer->AnimatedAreaCount()) << c.name;
        Frames(1);
        const auto after = Render();
        int filled = 0, wrong = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const Rgba expected = RegionAt(x, y) == 1 ? kRedPixel : PixelAt(before, kSide, x, y);
                if (RegionAt(x, y) == 1) ++filled;
                if (PixelAt(after, kSide, x, y) != expected) ++wrong;
            }
        EXPECT_EQ(50 * 50, filled) << c.name << ": pixels of region 1";
        EXPECT_EQ(0, wrong) << c.name << ": pixels other than region 1's that changed, or of region 1 not red";
        renderer->GetNode().Destroy();
        canvas->EndFrame();
    }
}

TEST_F(GamingAreasRendererTest, AHighlightedRegionShowsThePatternTiledByGridScale) {
    // Left half magenta, right half green: a pixel shows the half that its canvas position × GridScale
    // (100 × 0.35 without a config) falls into, tile after tile.
    auto grid = MakeTexture(64, 64, [](int x, int) { return x < 32 ? kMagenta : Rgba{0, 255, 0, 255}; });
    ASSERT_EQ(std::nullopt, Build(kThreeRegions, {kRed, kBlue}, nullptr, grid.get()));
    renderer->HighlightArea(level.Area(1), true);
    Frames(1);
    const auto pixels = Render();
    int magenta = 0, green = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const Rgba p = PixelAt(pixels, kSide, x, y);
            if (RegionAt(x, y) != 1) {
                EXPECT_EQ(kWhite, p) << "outside region 1 at " << x << "," << y;
                continue;
            }
            const float tile = (x + 0.5f) / kSide * 35;
            const float within = tile - std::floor(tile);
            if (within > 0.1f && within < 0.4f) {
                EXPECT_EQ(kMagenta, p) << "left half of a tile at " << x << "," << y;
                ++magenta;
            } else if (within > 0.6f && within < 0.9f) {
                EXPECT_EQ((Rgba{0, 255, 0, 255}), p) << "right half of a tile at " << x << "," << y;
                ++green;
            }
        }
    EXPECT_GT(magenta, 500);
    EXPECT_GT(green, 500);
}

TEST_F(GamingAreasRendererTest, TheTexturedMaterialFillsWithTheColouredPictureAtUv) {
    auto picture = MakeTexture(kSide, kSide, [](int x, int y) { return Rgba{x & 255, y & 255, 77, 255}; });
    ASSERT_EQ(std::nullopt, Build(kThreeRegions, {kRed, kBlue}, picture.get()));
    renderer->FillArea(level.Area(1), false, {}, {});
    Frames(1);
    const auto pixels = Render();
    int wrong = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const Rgba expected = RegionAt(x, y) == 1 ? Rgba{x & 255, y & 255, 77, 255} : kWhite;
            if (PixelAt(pixels, kSide, x, y) != expected) ++wrong;
        }
    EXPECT_EQ(0, wrong) << "pixels that are not the picture inside region 1 or white outside it";
}

// The fill of region 1 starting at its left edge, middle height, over its highlight.
class FillAnimationTest : public GamingAreasRendererTest {
protected:
    static constexpr gfx::Vector2 kStart{100, 300};

    void StartFill() {
        ASSERT_EQ(std::nullopt, Build(kThreeRegions));
        renderer->HighlightArea(level.Area(1), true);
        renderer->FillArea(level.Area(1), true, ToRenderer(kStart), kStart);
    }
    // Region 1's pixels by their stencil distance from the start: inside `inner` they must be red, beyond
    // `outer` as before the fill (the highlight).
    void ExpectCircle(const std::vector<std::uint8_t>& pixels, float inner, float outer, const char* when) {
        int red = 0, highlighted = 0, wrong = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                if (RegionAt(x, y) != 1) continue;
                const float distance = std::hypot(x * 4 + 2 - kStart.x, (2048 - (y * 4 + 2)) - kStart.y);
                const Rgba p = PixelAt(pixels, kSide, x, y);
                if (distance < inner) {
                    ++red;
                    if (p != kRedPixel) ++wrong;
                } else if (distance > outer) {
                    ++highlighted;
                    if (p != kMagenta) ++wrong;
                }
            }
        EXPECT_EQ(0, wrong) << when << ": pixels not red inside the circle or not highlighted beyond it";
        if (inner > 0) {
            EXPECT_GT(red, 0) << when;
        }
        if (outer < 1e6f) {
            EXPECT_GT(highlighted, 0) << when;
        }
    }

    // The corner of the padded box (95..304 × 195..404) farthest from the start, plus 10.
    const float maxRadius = std::hypot(304 - kStart.x, 195 - kStart.y) + 10;
};

TEST_F(FillAnimationTest, HalfWayOnlyTheCircleAroundTheStartIsFilled) {
    StartFill();
    Frames(5);  // 0.5 s
    const float radius = maxRadius * 0.5f;
    ExpectCircle(Render(), radius - 6, radius + 6, "at 0.5 s");
    EXPECT_EQ(1u, renderer->AnimatedAreaCount());

    Frames(6);  // past 1 s
    EXPECT_EQ(0u, renderer->AnimatedAreaCount()) << "the animation ends after a second";
    ExpectCircle(Render(), 1e9f, 1e9f, "after 1.1 s");
}

TEST_F(FillAnimationTest, ACaptureBetweenDisableAndEnableAnimationShowsTheFillComplete) {
    StartFill();
    Frames(3);
    renderer->DisableAnimation();
    ExpectCircle(Render(), 1e9f, 1e9f, "captured with the animation disabled");
    renderer->EnableAnimation();
    const float radius = maxRadius * 0.3f;
    ExpectCircle(Render(), radius - 6, radius + 6, "on screen again at 0.3 s");
    Frames(2);
    const float later = maxRadius * 0.5f;
    ExpectCircle(Render(), later - 6, later + 6, "at 0.5 s: the timer kept running");
}

TEST_F(GamingAreasRendererTest, ResetUnfillsEveryRegionAndForceCompleteFillsEveryOne) {
    ASSERT_EQ(std::nullopt, Build(kThreeRegions));
    renderer->FillArea(level.Area(1), false, {}, {});
    renderer->HighlightArea(level.Area(2), true);
    renderer->ResetFillArea();
    Frames(1);
    auto pixels = Render();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const Rgba expected = RegionAt(x, y) == 2 ? kMagenta : kWhite;
            ASSERT_EQ(expected, PixelAt(pixels, kSide, x, y)) << "after the reset, at " << x << "," << y;
        }

    renderer->ForceComplete();  // uploads at once: no frame in between
    pixels = Render();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int region = RegionAt(x, y);
            const Rgba expected = region == 2 ? kBluePixel : region > 0 ? kRedPixel : kWhite;
            ASSERT_EQ(expected, PixelAt(pixels, kSide, x, y)) << "after ForceComplete, at " << x << "," << y;
        }
}

TEST_F(GamingAreasRendererTest, LandsOnItsRectWhereverTheCanvasPlacesIt) {
    level = PaintingLevel::Make(kThreeRegions, {kRed, kBlue});
    stencil = level.MakeStencilTexture();
    renderer = &AddRenderer({100, 50}, 0.5f);  // 8 stencil pixels per target pixel
    ASSERT_EQ(std::nullopt, Init(*renderer, nullptr, solidGrid.get()));
    renderer->FillArea(level.Area(1), false, {}, {});
    renderer->FillArea(level.Area(2), false, {}, {});
    Frames(1);
    const auto pixels = Render();
    EXPECT_EQ((gfx::Vector4{100, 50, 0, 0}), renderer->currentMaterial()->GetVector("screenMin"));
    EXPECT_EQ((gfx::Vector4{356, 306, 0, 0}), renderer->currentMaterial()->GetVector("screenMax"));
    EXPECT_EQ(std::optional<float>(kSide), renderer->currentMaterial()->GetFloat("screenHeight"));
    int wrong = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int region = RegionAt(x, y, 8, 100, 50);
            const Rgba expected = region == 1 ? kRedPixel : region == 2 ? kBluePixel : kWhite;
            if (PixelAt(pixels, kSide, x, y) != expected) ++wrong;
        }
    EXPECT_EQ(0, wrong) << "pixels off their region's colour";
}

struct BoxCase {
    const char* name;
    RegionSpec region;
};

TEST_F(GamingAreasRendererTest, EveryStencilPixelOfARegionLiesInsideItsQuad) {
    const BoxCase cases[] = {
        {"inside the image", {.index = 7, .left = 500, .top = 700, .right = 820, .bottom = 911}},
        {"one pixel", {.index = 7, .left = 1000, .top = 1000, .right = 1000, .bottom = 1000}},
        {"on the left and top edges", {.index = 7, .left = 0, .top = 0, .right = 40, .bottom = 30}},
        {"on the right and bottom edges", {.index = 7, .left = 2000, .top = 2010, .right = 2047, .bottom = 2047}},
        {"the whole image", {.index = 7, .left = 0, .top = 0, .right = 2047, .bottom = 2047}},
    };
    for (const BoxCase& c : cases) {
        ASSERT_EQ(std::nullopt, Build({c.region}, {kRed})) << c.name;
        const Area* area = renderer->FindArea(7);
        ASSERT_NE(nullptr, area) << c.name;
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (int v = area->vertexStart; v < area->vertexEnd; ++v) {
            const gfx::Vector3 p = renderer->verticesToDraw()[static_cast<std::size_t>(v)].pos;
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        // Pixel (x, y) covers x..x+1 and y..y+1 of stencil space.
        const gfx::Vector2 low = ToRenderer({static_cast<float>(c.region.left), c.region.bottom + 1.0f});
        const gfx::Vector2 high = ToRenderer({c.region.right + 1.0f, static_cast<float>(c.region.top)});
        EXPECT_LE(minX, low.x) << c.name << ": left";
        EXPECT_LE(minY, low.y) << c.name << ": bottom";
        EXPECT_GE(maxX, high.x) << c.name << ": right";
        EXPECT_GE(maxY, high.y) << c.name << ": top";
        EXPECT_GE(minX, 0) << c.name;
        EXPECT_LE(maxY, kRenderer) << c.name;
        renderer->GetNode().Destroy();
        canvas->EndFrame();
    }
}

TEST_F(GamingAreasRendererTest, QuadsComeInOrderOfUnfillRateAndOnlyForDrawableRegions) {
    ASSERT_EQ(std::nullopt, Build({
                                {.index = 4, .group = 1, .left = 0, .top = 0, .right = 299, .bottom = 299},
                                {.index = 9, .group = 1, .left = 400, .top = 0, .right = 409, .bottom = 9},
                                {.index = 2, .group = 2, .left = 600, .top = 0, .right = 699, .bottom = 99},
                                {.index = 5, .group = 0, .left = 800, .top = 0, .right = 809, .bottom = 9},
                                {.index = 10000, .group = 1, .left = 900, .top = 0, .right = 999, .bottom = 99},
                            }));
    ASSERT_NE(nullptr, renderer->FindArea(9));
    ASSERT_NE(nullptr, renderer->FindArea(2));
    ASSERT_NE(nullptr, renderer->FindArea(4));
    EXPECT_EQ(0, renderer->FindArea(9)->vertexStart) << "the smallest box first";
    EXPECT_EQ(4, renderer->FindArea(2)->vertexStart);
    EXPECT_EQ(8, renderer->FindArea(4)->vertexStart);
    EXPECT_EQ(nullptr, renderer->FindArea(5)) << "a region without a group";
    EXPECT_EQ(nullptr, renderer->FindArea(10000)) << "an index beyond the box table";
    EXPECT_EQ(12, renderer->mesh()->VertexCount());
    EXPECT_EQ(18, renderer->mesh()->IndexCount());

    // Filling the regions without a quad draws nothing and harms nothing.
    renderer->FillArea(level.Area(10000), true, {}, {});
    renderer->FillArea(level.Area(5), false, {}, {});
    renderer->FillArea(level.Area(2), false, {}, {});
    Frames(1);
    const auto pixels = Render();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            ASSERT_EQ(RegionAt(x, y) == 2 ? kBluePixel : kWhite, PixelAt(pixels, kSide, x, y)) << x << "," << y;
}

TEST_F(GamingAreasRendererTest, ABoxAtThe32BitLimitsIsTurnedWithoutWrappingAround) {
    level = PaintingLevel::Make(kThreeRegions, {kRed, kBlue});
    level::LevelAreaSource& far = level.Area(3).Source;
    far.XMin = std::numeric_limits<std::int32_t>::min();
    far.XMax = std::numeric_limits<std::int32_t>::max();
    far.YMin = std::numeric_limits<std::int32_t>::min();
    far.YMax = std::numeric_limits<std::int32_t>::max();
    stencil = level.MakeStencilTexture();
    renderer = &AddRenderer();
    ASSERT_EQ(std::nullopt, Init(*renderer, nullptr, solidGrid.get()));
    const painting::Area* area = renderer->FindArea(3);
    ASSERT_NE(nullptr, area);
    EXPECT_EQ(area->BoundingBoxData.y_min, std::numeric_limits<std::int32_t>::max()) << "held at the limit";
    EXPECT_EQ(area->BoundingBoxData.y_max, 2047 - std::numeric_limits<std::int32_t>::max());
    for (int vertex = area->vertexStart; vertex < area->vertexEnd; ++vertex) {
        const gfx::Vector3 pos = renderer->verticesToDraw()[static_cast<std::size_t>(vertex)].pos;
        EXPECT_TRUE(pos.x >= 0 && pos.x <= kRenderer && pos.y >= 0 && pos.y <= kRenderer)
            << "corner " << vertex << " at " << pos.x << ", " << pos.y;
    }
}

TEST_F(GamingAreasRendererTest, AnEmptyLevelBuildsAnEmptyMesh) {
    ASSERT_EQ(std::nullopt, Build({}));
    ASSERT_NE(nullptr, renderer->mesh());
    EXPECT_EQ(0, renderer->mesh()->VertexCount());
    renderer->ForceComplete();
    Frames(1);
    EXPECT_EQ(0, CountDifferent(Render(), kWhite));
}

TEST_F(GamingAreasRendererTest, ASecondInitStopsTheFirst) {
    app::AppModel::SetDebugMode(true);
    hp::test::LogCapture log;
    level = PaintingLevel::Make(kThreeRegions, {kRed, kBlue});
    stencil = level.MakeStencilTexture();
    renderer = &AddRenderer();
    InitOutcome first, second;
    async::Spawn(RunInit(*renderer, level, {kRenderer, kRenderer}, stencil.get(), nullptr, nullptr, first));
    async::Spawn(RunInit(*renderer, level, {kRenderer, kRenderer}, stencil.get(), nullptr, nullptr, second));
    EXPECT_TRUE(driver.RunUntil([&] { return first.finished && second.finished; }));
    app::AppModel::ResetDebugModeForTests();

    EXPECT_EQ(std::optional<std::string>("GameViewAreaRenderer Init Failed"), first.error);
    EXPECT_EQ(std::nullopt, second.error);
    EXPECT_TRUE(log.Contains("AreaRenderer Load Stopped")) << log.Joined();
    EXPECT_TRUE(log.Contains("Region renderer size: (512.0, 512.0)")) << log.Joined();
    EXPECT_EQ(12, renderer->mesh()->VertexCount()) << "the second build's mesh";
}

struct StencilCase {
    std::int32_t x, y;
    level::Color32 expected;
};

TEST_F(GamingAreasRendererTest, GetStencilColorReadsTheArrayByTheIndexRule) {
    ASSERT_EQ(std::nullopt, Build({{.index = 258, .group = 1, .left = 0, .top = 0, .right = 99, .bottom = 99}}));
    const level::Color32 region{0, 1, 2, 255};
    // The rule reads the image's row y − 1 at y, so row 0 reads past the end of the array.
    const StencilCase cases[] = {
        {50, 0, {}}, {50, 1, region}, {50, 100, region}, {50, 101, {}}, {0, 50, region}, {100, 50, {}}, {-1, 2048, {}},
    };
    for (const StencilCase& c : cases) {
        const level::Color32 actual = renderer->GetStencilColor(c.x, c.y);
        EXPECT_EQ(c.expected, actual) << "at " << c.x << "," << c.y;
    }
    EXPECT_EQ((gfx::Vector2{2048, 2048}), renderer->stencilSize());
}

}  // namespace
}  // namespace hp::painting
