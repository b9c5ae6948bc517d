// The result cloner renders a real region renderer's mesh and a small line drawing into targets, read back
// bottom row first. The level has region 1 (red) over the picture's top-left quadrant and region 2 (blue)
// over its bottom-right one; the line drawing is one dark band across the picture, an eighth of the way
// down from its top.
#include "painting/GameResultCloner.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "painting/GamingAreasRenderer.h"
#include "painting/RegionMaterials.h"
#include "painting/support/PaintingLevel.h"
#include "platform/async/Spawn.h"
#include "platform/ui/UiTestSupport.h"
#include "support/LoopDriver.h"

namespace hp::painting {
namespace {

using hp::test::PixelAt;
using hp::test::PixelNear;
using hp::test::Rgba;
using test::PaintingLevel;

const app::FillColor kRed{220, 40, 40, 255};
const app::FillColor kBlue{30, 90, 200, 255};
const Rgba kRedPixel{220, 40, 40, 255};
const Rgba kWhite{255, 255, 255, 255};
const Rgba kLine{40, 40, 40, 255};
const Rgba kGreen{0, 200, 0, 255};
const Rgba kYellow{230, 200, 20, 255};
constexpr int kArt = 64;  // the line drawing's and the coloured picture's side

// Rows of `side` pixels, bottom first, as GL textures hold them.
std::unique_ptr<gfx::Texture> MakeTexture(int side, const std::function<Rgba(int x, int yFromTop)>& pixel) {
    std::vector<std::uint8_t> rgba;
    for (int row = 0; row < side; ++row)
        for (int x = 0; x < side; ++x)
            for (int channel : pixel(x, side - 1 - row)) rgba.push_back(static_cast<std::uint8_t>(channel));
    auto texture = std::make_unique<gfx::Texture>(side, side);
    texture->SetPixels(rgba);
    return texture;
}

// Where the picture's parts land in a target of `side` pixels, y counted from its bottom row.
struct Spots {
    int side;
    int Left() const { return side / 5; }        // within the left half
    int Right() const { return side * 4 / 5; }   // within the right half
    int Band() const { return side * 27 / 32; }  // the line's rows: 1/8 to 3/16 from the top
    int Upper() const { return side * 5 / 8; }   // the top half, below the line
    int Lower() const { return side / 5; }       // the bottom half
};

async::Task<void> RunInit(GamingAreasRenderer& renderer, PaintingLevel& level, gfx::Texture* stencil,
                          gfx::Texture* filled, bool& finished) {
    co_await renderer.Init(level.areas, level.config, level.rendererSize, stencil, filled, nullptr, level.stencils);
    finished = true;
}

class GameResultClonerTest : public hp::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (HasFatalFailure()) return;
        level =
            PaintingLevel::Make({{.index = 1, .group = 1, .left = 0, .top = 0, .right = 1023, .bottom = 1023},
                                 {.index = 2, .group = 2, .left = 1024, .top = 1024, .right = 2047, .bottom = 2047}},
                                {kRed, kBlue});
        stencil = level.MakeStencilTexture();
        outline = MakeTexture(kArt, [](int, int y) { return y >= 8 && y < 12 ? kLine : Rgba{40, 40, 40, 0}; });
        colored = MakeTexture(kArt, [](int x, int) { return x < kArt / 2 ? kGreen : kYellow; });
        cloner = GameResultCloner::Create();
        ASSERT_NE(cloner, nullptr) << "the cloner's shaders compile";
    }

    // A renderer for the level; region 1 filled, region 2 only highlighted.
    GamingAreasRenderer& MakeRenderer(gfx::Texture* filled) {
        ui::Node& node = Place(canvas->Root(), "Regions", {0, 0}, level.rendererSize);
        auto normal = MakeRegionMaterial(false);
        auto textured = MakeRegionMaterial(true);
        EXPECT_TRUE(normal && textured);
        auto& renderer = node.AddComponent<GamingAreasRenderer>(std::move(*normal), std::move(*textured));
        bool finished = false;
        async::Spawn(RunInit(renderer, level, stencil.get(), filled, finished));
        EXPECT_TRUE(driver.RunUntil([&] { return finished; })) << "the renderer's Init finishes";
        renderer.FillArea(level.Area(1), false, {}, {});
        renderer.HighlightArea(level.Area(2), true);
        renderer.UpdateVertices();
        return renderer;
    }

    void InitCloner(GamingAreasRenderer& renderer, const gfx::Texture* filled) {
        cloner->Init(level.config, level.rendererSize, stencil.get(), filled, outline.get(), renderer.mesh());
    }

    hp::test::LoopDriver driver;
    PaintingLevel level;
    std::unique_ptr<gfx::Texture> stencil, outline, colored;
    std::unique_ptr<GameResultCloner> cloner;
};

TEST_F(GameResultClonerTest, FilledRegionsShowTheirColourUnderTheLineDrawingWithThePictureUpright) {
    GamingAreasRenderer& renderer = MakeRenderer(nullptr);
    InitCloner(renderer, nullptr);
    gfx::RenderTarget target(1024, 1024);
    cloner->SaveToTexture(target, /*useColorOutline=*/true);
    const auto pixels = target.ReadPixels();
    const Spots at{1024};

    struct Expectation {
        const char* what;
        int x, y;
        Rgba colour;
    };
    const Expectation expected[] = {
        {"region 1, filled, in the picture's top left", at.Left(), at.Upper(), kRedPixel},
        {"the line over region 1", at.Left(), at.Band(), kLine},
        {"the line where there is no region", at.Right(), at.Band(), kLine},
        {"no region: the white ground", at.Right(), at.Upper(), kWhite},
        {"region 2, highlighted but not filled", at.Right(), at.Lower(), kWhite},
        {"no region in the bottom left", at.Left(), at.Lower(), kWhite},
    };
    for (const Expectation& e : expected)
        EXPECT_TRUE(PixelNear(e.colour, PixelAt(pixels, 1024, e.x, e.y), 2)) << e.what;
}

TEST_F(GameResultClonerTest, ALevelWithAColouredPictureFillsFromItAndColoursTheLinesOnlyWhenAsked) {
    GamingAreasRenderer& renderer = MakeRenderer(colored.get());
    InitCloner(renderer, colored.get());
    EXPECT_TRUE(cloner->HasFilledTexture());
    gfx::RenderTarget target(1024, 1024);
    const Spots at{1024};

    struct Case {
        bool useColorOutline;
        Rgba lineLeft, lineRight;
    };
    for (const Case& c : {Case{true, kGreen, kYellow}, Case{false, kLine, kLine}}) {
        SCOPED_TRACE(c.useColorOutline ? "coloured lines" : "plain lines");
        cloner->SaveToTexture(target, c.useColorOutline);
        const auto pixels = target.ReadPixels();
        EXPECT_TRUE(PixelNear(kGreen, PixelAt(pixels, 1024, at.Left(), at.Upper()), 2)) << "region 1 from the picture";
        EXPECT_TRUE(PixelNear(c.lineLeft, PixelAt(pixels, 1024, at.Left(), at.Band()), 2));
        EXPECT_TRUE(PixelNear(c.lineRight, PixelAt(pixels, 1024, at.Right(), at.Band()), 2));
        EXPECT_TRUE(PixelNear(kWhite, PixelAt(pixels, 1024, at.Right(), at.Lower()), 2)) << "region 2 unfilled";
    }
}

TEST_F(GameResultClonerTest, TheThumbnailIsA16BitTargetOfTheConfiguredSizeHoldingTheSamePicture) {
    GamingAreasRenderer& renderer = MakeRenderer(nullptr);
    InitCloner(renderer, nullptr);
    gfx::RenderTarget& thumbnail = cloner->GetThumbnailTexture(false);
    EXPECT_EQ(thumbnail.Width(), 512);
    EXPECT_EQ(thumbnail.Height(), 512);
    EXPECT_EQ(thumbnail.Format(), gfx::TextureFormat::RGB565);
    EXPECT_FALSE(thumbnail.HasDepth());
    const auto pixels = thumbnail.ReadPixels();
    const Spots at{512};
    EXPECT_TRUE(PixelNear(kRedPixel, PixelAt(pixels, 512, at.Left(), at.Upper()), 8)) << "RGB565 keeps 5 or 6 bits";
    EXPECT_TRUE(PixelNear(kLine, PixelAt(pixels, 512, at.Left(), at.Band()), 8));
    EXPECT_TRUE(PixelNear(kWhite, PixelAt(pixels, 512, at.Right(), at.Lower()), 8));

    level.config.thumbnailSaveSize = {300.7f, 200.2f};
    InitCloner(renderer, nullptr);
    gfx::RenderTarget& remade = cloner->GetThumbnailTexture(false);
    EXPECT_EQ(remade.Width(), 300) << "each side truncated";
    EXPECT_EQ(remade.Height(), 200);
}

}  // namespace
}  // namespace hp::painting
