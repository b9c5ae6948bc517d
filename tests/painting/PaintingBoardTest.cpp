// The painting board on a phone-sized canvas, played through the event system: taps fill, long presses
// pick a group, finished groups hand over to the next, saved fills come back, and the reset-view button
// follows the zoom.
#include "painting/PaintingBoard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppModel.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "app/PlayerModel.h"
#include "level/GamingModel.h"
#include "level/LevelData.h"
#include "platform/app/WheelEvent.h"
#include "platform/async/Spawn.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiTestSupport.h"
#include "support/LogCapture.h"
#include "support/PaintingLevel.h"
#include "support/TestApp.h"

namespace hp::painting {
namespace {

using test::PaintingLevel;
using test::RegionSpec;

constexpr gfx::Vector2 kScreen{750, 1334};
constexpr float kFrameSeconds = 0.016f;

// Group 1: regions 1 and 2; group 2: regions 3 and 4; group 3: region 5. Three font sizes, of which the
// default zoom shows the largest (regions 1 to 3).
const std::vector<RegionSpec> kRegions{
    {.index = 1, .group = 1, .left = 200, .top = 200, .right = 399, .bottom = 399, .fontSize = 40},
    {.index = 2, .group = 1, .left = 1200, .top = 300, .right = 1399, .bottom = 499, .fontSize = 40},
    {.index = 3, .group = 2, .left = 600, .top = 1200, .right = 799, .bottom = 1399, .fontSize = 40},
    {.index = 4, .group = 2, .left = 1400, .top = 1400, .right = 1599, .bottom = 1599, .fontSize = 20},
    {.index = 5, .group = 3, .left = 900, .top = 800, .right = 1099, .bottom = 999, .fontSize = 10},
};
// The same with region 6, which no group names.
const std::vector<RegionSpec> kWithStrayRegion = [] {
    auto regions = kRegions;
    regions.push_back({.index = 6, .group = 0, .left = 200, .top = 1700, .right = 399, .bottom = 1899});
    return regions;
}();
const std::vector<app::FillColor> kColors{{220, 40, 40, 255}, {30, 90, 200, 255}, {60, 160, 90, 255}};
constexpr int kGroupRegions = 5;

class PaintingBoardTest : public hp::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (HasFatalFailure()) return;
        canvas->SetScreenSize(kScreen);
        bus = std::make_unique<app::MainBus>(app.Services());
        appModel = &bus->InitModel(std::make_unique<app::AppModel>(app.build));
        config = &bus->InitModel(std::make_unique<app::ConfigModel>(app.build));
        bus->InitModel(std::make_unique<app::PlayerModel>());
        gaming = &bus->InitModel(std::make_unique<level::GamingModel>());
    }

    void TearDown() override {
        canvas.reset();
        bus.reset();
    }

    // Puts the level into the model as the loader leaves it (saved fills marked, fill counts set).
    void Load(std::vector<std::int32_t> history, const std::vector<RegionSpec>& regions) {
        PaintingLevel level = PaintingLevel::Make(regions, kColors);
        for (std::int32_t index : history) {
            if (!level.areas.Contains(index)) continue;
            level.Area(index).SetBeingFilled(true);
            if (auto* group = level.Area(index).MyGroup) group->SetFillCount(group->FillCount() + 1);
        }
        gaming->TextureStencil = level.MakeStencilTexture();
        gaming->LevelAreas = std::move(level.areas);
        gaming->LevelGroups = std::move(level.groups);
        gaming->LevelStencils = std::move(level.stencils);
        gaming->GamingRenderConfig = level.config;
        gaming->RendererSize = level.rendererSize;
        gaming->CurrentLevelData = std::make_shared<level::LevelData>();
        gaming->CurrentLevelData->LevelSave->LevelPlaybackIndex = std::move(history);
    }

    // Builds the board and runs its start as the painting page does; answers the start's error, if any.
    std::optional<std::string> Open(std::vector<std::int32_t> history = {},
                                    const std::vector<RegionSpec>& regions = kRegions) {
        Load(std::move(history), regions);
        ui::Node& node = canvas->Root().AddChild("Board");
        board = &node.AddComponent<PaintingBoard>(*bus, *resources, tweens);
        board->Hooks.OnFillOne = [this](const level::LevelAreaData& area) {
            filledByHook.push_back(area.Source.Index);
        };
        board->Hooks.OnCompleteCheck = [this] { ++completeChecks; };
        Frames(1);
        if (auto error = RunToEnd(board->StartPaintingCore())) return error;
        board->InitPalette();
        if (auto error = RunToEnd(board->DelayInit())) return error;
        Frames(30);  // the numbers' fade-in and the palette's first moves
        return std::nullopt;
    }

    std::optional<std::string> RunToEnd(async::Task<void> task) {
        struct Outcome {
            bool finished = false;
            std::optional<std::string> error;
        };
        auto outcome = std::make_shared<Outcome>();
        auto run = [](async::Task<void> inner, std::shared_ptr<Outcome> into) -> async::Task<void> {
            try {
                co_await std::move(inner);
            } catch (const std::exception& error) {
                into->error = error.what();
            }
            into->finished = true;
        };
        async::Spawn(run(std::move(task), outcome));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!outcome->finished && std::chrono::steady_clock::now() < deadline) {
            app.driver.loop.WaitForPost(std::chrono::milliseconds(1));
            Frames(1);
        }
        if (!outcome->finished) return "the task did not finish";
        return outcome->error;
    }

    // One frame of the page: the clock and loop, the tree, the page's tweens.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            app.driver.StepFrames(1);
            canvas->Update(kFrameSeconds);
            tweens.Tick(kFrameSeconds);
            canvas->EndFrame();
        }
    }

    // The screen point of the picture's stencil pixel (x, y), y from the top.
    gfx::Vector2 OnScreen(float x, float y) const {
        const ui::Node& node = board->CanvasNode();
        const ui::Rect rect = node.LocalRect();
        return node.LocalToScreenPoint(
            {rect.X + x / PaintingLevel::kSize * rect.Width, rect.Y + (1 - y / PaintingLevel::kSize) * rect.Height});
    }
    gfx::Vector2 RegionCentre(std::int32_t index) const {
        const auto& source = (*gaming->LevelAreas.Find(index))->Source;
        return OnScreen(source.NumberX, source.NumberY);
    }
    gfx::Vector2 NodeCentre(const char* path) const {
        const ui::Node* node = board->GetNode().Find(path);
        EXPECT_NE(node, nullptr) << path;
        const ui::Rect rect = node->LocalRect();
        return node->LocalToScreenPoint({rect.X + rect.Width / 2, rect.Y + rect.Height / 2});
    }

    void TapAt(gfx::Vector2 at) {
        Down(at);
        Up(at);
        Frames(2);
    }
    void TapRegion(std::int32_t index) { TapAt(RegionCentre(index)); }
    void LongPressRegion(std::int32_t index) {
        const gfx::Vector2 at = RegionCentre(index);
        Down(at);
        Frames(30);  // 480 ms, past the long-touch delay
        Up(at);
        Frames(2);
    }
    void Wheel(gfx::Vector2 at, float notches) {
        application::WheelEvent event;
        event.position = at;
        event.notches = {0, notches};
        events.OnWheelEvent(event);
        Frames(1);
    }

    level::LevelAreaData& Region(std::int32_t index) { return **gaming->LevelAreas.Find(index); }
    level::LevelGroupData& Group(std::int32_t index) { return *gaming->LevelGroups.at(index - 1); }
    const painting::Area* Drawn(std::int32_t index) const { return board->gamingAreasRenderer().FindArea(index); }

    // The alpha the region's number is drawn with.
    float NumberAlpha(std::int32_t index) const {
        const auto& buckets = board->numberController().sortedNumberDatas();
        for (const auto& [size, numbers] : *buckets)
            for (const auto& number : numbers)
                if (number->areaRef->Source.Index == index)
                    return board->numberController().verticesToDraw()[number->vertexStart].color.a;
        ADD_FAILURE() << "region " << index << " has no number";
        return -1;
    }
    // The width of the region's number, renderer units.
    float NumberWidth(std::int32_t index) const {
        const auto& buckets = board->numberController().sortedNumberDatas();
        for (const auto& [size, numbers] : *buckets)
            for (const auto& number : numbers) {
                if (number->areaRef->Source.Index != index) continue;
                const auto& vertices = board->numberController().verticesToDraw();
                float left = vertices[number->vertexStart].pos.x, right = left;
                for (int i = number->vertexStart; i < number->vertexEnd; ++i) {
                    left = std::min(left, vertices[i].pos.x);
                    right = std::max(right, vertices[i].pos.x);
                }
                return right - left;
            }
        ADD_FAILURE() << "region " << index << " has no number";
        return 0;
    }
    float ProgressBarWidth() const { return board->GetNode().Find("TopBar/Progress/Fill")->Size().x; }
    float ProgressTrackWidth() const { return board->GetNode().Find("TopBar/Progress")->Size().x; }
    const GamingGroupItemController* PaletteItem(std::int32_t group) const {
        return board->groupListController().groupItems().at(group - 1).Get();
    }
    float ResetButtonAlpha() const {
        return board->GetNode().Find("GameView/ButtonScrollReset")->GetComponent<ui::CanvasGroup>()->Alpha();
    }
    std::size_t Vibrations() const { return app.native.vibrator.vibrations.size(); }

    hp::test::TestApp app;
    std::unique_ptr<app::MainBus> bus;
    app::AppModel* appModel = nullptr;
    app::ConfigModel* config = nullptr;
    level::GamingModel* gaming = nullptr;
    tween::TweenManager tweens;
    PaintingBoard* board = nullptr;
    std::vector<std::int32_t> filledByHook;
    int completeChecks = 0;
};

TEST_F(PaintingBoardTest, ATapOnARegionOfTheSelectedGroupFillsIt) {
    ASSERT_EQ(Open(), std::nullopt);
    ASSERT_EQ(board->groupListController().selectedIndex(), 1);
    EXPECT_EQ(NumberAlpha(1), 1);
    EXPECT_EQ(ProgressBarWidth(), 0);

    TapRegion(1);
    Frames(30);

    EXPECT_TRUE(Region(1).BeingFilled());
    EXPECT_EQ(Drawn(1)->filledOn, 1);
    EXPECT_EQ(NumberAlpha(1), 0);
    EXPECT_EQ(Group(1).FillCount(), 1);
    EXPECT_FLOAT_EQ(PaletteItem(1)->imageProgress().FillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(ProgressBarWidth(), ProgressTrackWidth() / kGroupRegions);
    EXPECT_EQ(board->operationRecord().CurrentHistory(), std::vector<std::int32_t>{1});
    EXPECT_EQ(filledByHook, std::vector<std::int32_t>{1});
    EXPECT_EQ(completeChecks, 1);

    // Once grown, the fill shows where the player tapped: the region layer lies on the picture.
    Frames(40);
    ASSERT_EQ(board->gamingAreasRenderer().AnimatedAreaCount(), 0u);
    gfx::RenderTarget target(static_cast<int>(kScreen.x), static_cast<int>(kScreen.y));
    canvas->RenderTo(target, ui::theme::kBackground);
    const auto pixels = target.ReadPixels();
    const auto Pixel = [&](gfx::Vector2 at) {
        return hp::test::PixelAt(pixels, target.Width(), static_cast<int>(at.x), static_cast<int>(at.y));
    };
    const hp::test::Rgba red{220, 40, 40, 255}, white{255, 255, 255, 255};
    EXPECT_EQ(Pixel(OnScreen(220, 220)), red) << "inside region 1";
    EXPECT_EQ(Pixel(OnScreen(190, 220)), white) << "left of region 1";
    EXPECT_EQ(Pixel(OnScreen(220, 420)), white) << "below region 1";
}

TEST_F(PaintingBoardTest, FillsAnimateOnlyWithThePaintAnimationSettingAndWithoutReducedMotion) {
    struct Case {
        bool animation, reduceMotion, grows;
        const char* why;
    };
    const Case cases[] = {{true, false, true, "animation on"},
                          {false, false, false, "animation off"},
                          {true, true, false, "animation on, motion reduced"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        config->SetSettingPaintAnimation(c.animation);
        config->SetSettingReduceMotion(c.reduceMotion);
        ASSERT_EQ(Open(), std::nullopt);
        TapRegion(1);
        EXPECT_EQ(board->gamingAreasRenderer().AnimatedAreaCount(), c.grows ? 1u : 0u);
        EXPECT_EQ(Drawn(1)->filledOn, 1);
        board->GetNode().Destroy();
        Frames(1);
    }
}

TEST_F(PaintingBoardTest, TapsThatFindNoRegionOfTheSelectedGroupDoNothing) {
    struct Case {
        const char* what;
        bool autoSwitch;
        std::int32_t region;
    };
    const Case cases[] = {
        {"another group's region", true, 3},
        {"a region of no group", true, 6},
        {"no group selected", false, 1},
        {"a region of no group while no group is selected", false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config->SetSettingAutoSwitchColor(c.autoSwitch);
        filledByHook.clear();
        completeChecks = 0;
        ASSERT_EQ(Open({}, kWithStrayRegion), std::nullopt);
        TapRegion(c.region);
        Frames(30);
        EXPECT_FALSE(Region(c.region).BeingFilled());
        EXPECT_TRUE(board->operationRecord().CurrentHistory().empty());
        EXPECT_TRUE(filledByHook.empty());
        EXPECT_EQ(completeChecks, 0);
        EXPECT_EQ(ProgressBarWidth(), 0);
        board->GetNode().Destroy();
        Frames(1);
    }
}

TEST_F(PaintingBoardTest, ALongPressSelectsThePressedRegionsGroupAndMovesTheHighlight) {
    ASSERT_EQ(Open({}, kWithStrayRegion), std::nullopt);
    TapRegion(1);
    EXPECT_EQ(Drawn(2)->highlightOn, 1);
    EXPECT_EQ(Drawn(3)->highlightOn, 0);
    const std::size_t vibrations = Vibrations();

    LongPressRegion(3);

    EXPECT_EQ(board->groupListController().selectedIndex(), 2);
    EXPECT_EQ(board->currentPlan(), &Group(2));
    EXPECT_FALSE(Region(3).BeingFilled()) << "a long press does not fill";
    // The previous group keeps the highlight only on its filled region.
    EXPECT_EQ(Drawn(1)->highlightOn, 1);
    EXPECT_EQ(Drawn(2)->highlightOn, 0);
    EXPECT_EQ(Drawn(3)->highlightOn, 1);
    EXPECT_EQ(Drawn(4)->highlightOn, 1);
    EXPECT_EQ(Vibrations(), vibrations + 1);

    // A region of no group selects nothing.
    LongPressRegion(6);
    EXPECT_EQ(board->groupListController().selectedIndex(), 2);
}

TEST_F(PaintingBoardTest, AFinishedGroupLosesItsButtonAndTheNextGroupFollowsAfterThePause) {
    ASSERT_EQ(Open(), std::nullopt);
    TapRegion(1);
    ASSERT_EQ(completeChecks, 1);

    TapRegion(2);  // two frames gone
    EXPECT_TRUE(PaletteItem(1) == nullptr || PaletteItem(1)->isRemove()) << "the finished group's button goes";
    Frames(20);  // 352 ms after the fill
    EXPECT_EQ(board->groupListController().selectedIndex(), 1);
    EXPECT_EQ(completeChecks, 1);
    Frames(5);  // 432 ms
    EXPECT_EQ(board->groupListController().selectedIndex(), 2);
    EXPECT_EQ(board->currentPlan(), &Group(2));
    EXPECT_EQ(Drawn(3)->highlightOn, 1);
    EXPECT_EQ(completeChecks, 2);
    Frames(60);
    EXPECT_EQ(PaletteItem(1), nullptr) << "the button destroys itself once it has shrunk";
}

TEST_F(PaintingBoardTest, TheLastRegionCompletesTheRecord) {
    // A region that no group names can never be filled, so it does not keep the level from completing.
    for (const auto* regions : {&kRegions, &kWithStrayRegion}) {
        SCOPED_TRACE(regions->size());
        if (board) board->GetNode().Destroy();
        completeChecks = 0;
        ASSERT_EQ(Open({}, *regions), std::nullopt);
        for (std::int32_t region : {1, 2, 3, 4, 5}) {
            ASSERT_EQ(board->currentPlan(), Region(region).MyGroup) << "region " << region;
            TapRegion(region);
            Frames(30);
        }
        EXPECT_TRUE(board->operationRecord().GameComplete());
        EXPECT_EQ(board->operationRecord().CurrentHistory(), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
        EXPECT_FLOAT_EQ(ProgressBarWidth(), ProgressTrackWidth());
        EXPECT_EQ(completeChecks, 5);
    }
}

TEST_F(PaintingBoardTest, ASavedHistoryIsRedrawnWithoutAnimation) {
    ASSERT_EQ(Open({3, 1}), std::nullopt);
    for (std::int32_t region : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(region);
        EXPECT_EQ(Drawn(region)->filledOn, region == 1 || region == 3 ? 1 : 0);
    }
    EXPECT_EQ(NumberAlpha(1), 0);
    EXPECT_EQ(NumberAlpha(2), 1);
    EXPECT_EQ(NumberAlpha(3), 0);
    EXPECT_EQ(board->gamingAreasRenderer().AnimatedAreaCount(), 0u);
    EXPECT_EQ(board->operationRecord().CurrentHistory(), (std::vector<std::int32_t>{3, 1}));
    EXPECT_FLOAT_EQ(ProgressBarWidth(), ProgressTrackWidth() * 2 / kGroupRegions);
    EXPECT_TRUE(filledByHook.empty()) << "a restored fill is not a new one";
}

TEST_F(PaintingBoardTest, SavedFillsThatNameNoRegionAreDroppedAndTheRestRedrawn) {
    app::AppModel::SetDebugMode(true);
    hp::test::LogCapture log;
    const auto error = Open({99999, 1, -1, 3, 7});
    app::AppModel::ResetDebugModeForTests();
    ASSERT_EQ(error, std::nullopt);
    EXPECT_EQ(board->operationRecord().CurrentHistory(), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(Drawn(1)->filledOn, 1);
    EXPECT_EQ(Drawn(3)->filledOn, 1);
    EXPECT_FLOAT_EQ(ProgressBarWidth(), ProgressTrackWidth() * 2 / kGroupRegions) << "only the real fills count";
    for (const char* index : {"99999", "-1", "7"})
        EXPECT_TRUE(log.Contains(std::string("saved fill ") + index + " is not a region")) << log.Joined();
}

TEST_F(PaintingBoardTest, TheResetButtonShowsOnlyWhileTheZoomIsAwayFromTheDefault) {
    ASSERT_EQ(Open(), std::nullopt);
    EXPECT_FALSE(board->ShowingReset());
    EXPECT_EQ(ResetButtonAlpha(), 0);
    const gfx::Vector2 centre = RegionCentre(5);

    Wheel(centre, 0.4f);  // 1.1^0.4 ≈ 1.039: close to the default
    EXPECT_FALSE(board->ShowingReset());
    Wheel(centre, 0.6f);  // 1.1 in all
    EXPECT_TRUE(board->ShowingReset());
    Frames(20);
    EXPECT_EQ(ResetButtonAlpha(), 1);

    TapAt(NodeCentre("GameView/ButtonScrollReset"));
    for (int frame = 0; frame < 300 && board->gamingScroll().IsReseting(); ++frame) Frames(1);
    ASSERT_FALSE(board->gamingScroll().IsReseting());
    Frames(20);
    EXPECT_NEAR(board->currentZoomScale(), appModel->GamingScaleDefault, 1e-3);
    EXPECT_FALSE(board->ShowingReset());
    EXPECT_EQ(ResetButtonAlpha(), 0);

    // Hidden, the button lets a tap through to the picture under it.
    const gfx::Vector2 under = NodeCentre("GameView/ButtonScrollReset");
    EXPECT_EQ(canvas->Raycast(under), board->GetNode().Find("GameView/TouchSurface"));
}

// The level opens with the whole picture between the bars: at the screen shape's preferred scale where it
// fits, else as large as fits. A tablet's 1.5 would cut the picture at top and bottom.
TEST_F(PaintingBoardTest, TheDefaultViewShowsTheWholePictureOnEveryScreenShape) {
    struct Case {
        gfx::Vector2 screen;
        float preferred;
        const char* why;
    };
    const Case cases[] = {
        {{750, 1334}, 1.0f, "phone: the preferred scale fits the width"},
        {{1125, 1334}, 1.5f, "tablet in portrait: the height between the bars decides"},
        {{1875, 1334}, 1.5f, "tablet in landscape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (board) board->GetNode().Destroy();
        Frames(1);
        canvas->SetScreenSize(c.screen);
        appModel->GamingScaleDefault = c.preferred;
        ASSERT_EQ(Open(), std::nullopt);
        const ui::Rect view = board->GetNode().Find("GameView")->CanvasRect();
        const ui::Rect picture = board->CanvasNode().CanvasRect();
        EXPECT_GE(picture.X, view.X - 0.5f);
        EXPECT_GE(picture.Y, view.Y - 0.5f);
        EXPECT_LE(picture.X + picture.Width, view.X + view.Width + 0.5f);
        EXPECT_LE(picture.Y + picture.Height, view.Y + view.Height + 0.5f);
        const bool fillsOneSide =
            std::abs(picture.Width - view.Width) < 1 || std::abs(picture.Height - view.Height) < 1;
        EXPECT_TRUE(fillsOneSide || picture.Width >= gaming->RendererSize.x * c.preferred - 1)
            << "as large as fits: " << picture.Width << " x " << picture.Height << " in " << view.Width << " x "
            << view.Height;
        EXPECT_FALSE(board->ShowingReset()) << "the opening view is the default view";
    }
}

// With larger numbers every label is 1.35 times as large, on the canvas and in the palette, and the next
// smaller size of numbers shows at a zoom where it did not before.
TEST_F(PaintingBoardTest, LargerNumbersAreLargerAndShowSooner) {
    struct Seen {
        float width, paletteSize, smallAlpha;
    };
    auto open = [this](bool larger) {
        if (board) board->GetNode().Destroy();
        Frames(1);
        config->SetSettingLargerNumbers(larger);
        EXPECT_EQ(Open(), std::nullopt);
        Wheel(RegionCentre(5), 8);  // 1.1^8 ≈ 2.14: the middle size is not yet due at normal size
        return Seen{NumberWidth(1), PaletteItem(1)->textIndex().FontSize(), NumberAlpha(4)};
    };
    const Seen normal = open(false);
    const Seen larger = open(true);
    EXPECT_NEAR(larger.width / normal.width, app::ConfigModel::kLargerNumberScale, 0.05f);
    EXPECT_FLOAT_EQ(larger.paletteSize / normal.paletteSize, app::ConfigModel::kLargerNumberScale);
    EXPECT_EQ(normal.smallAlpha, 0);
    EXPECT_EQ(larger.smallAlpha, 1);
}

}  // namespace
}  // namespace hp::painting
