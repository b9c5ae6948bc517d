// The hint over a real palette, number labels and viewport: where it takes the view, which group it
// selects, what it counts, and the toast when there is nothing to show.
#include "painting/PaintingHints.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/EventTrackSystem.h"
#include "analytics/EventTracker.h"
#include "app/AppModel.h"
#include "app/BusEvents.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "app/PlayerModel.h"
#include "level/GamingModel.h"
#include "painting/GamingGroupListController.h"
#include "painting/GamingScrollController.h"
#include "painting/MultiTouchEventController.h"
#include "painting/SingleMeshNumberRenderer.h"
#include "painting/VerticesAccessibleText.h"
#include "platform/async/Spawn.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiTestSupport.h"
#include "support/PaintingLevel.h"
#include "support/TestApp.h"

namespace hp::painting {
namespace {

using test::PaintingLevel;

// The canvas and the picture are both this many units wide and high, so at scale 1 the whole
// picture is in view and the canvas's middle is at 375, 375.
constexpr float kSide = 750;

// Wires the hint to a real viewport, number renderer and palette, then records what leaves them:
// palette selections, toasts and hint reports each go into a member that the tests read
// afterwards.
class PaintingHintsTest : public hp::test::UiTest {
protected:
    // The order matters: the palette is given the config model, the numbers hang under the node
    // that BuildViewport creates, and the hint takes references to all of them, so it is built
    // last.
    void SetUp() override {
        UiTest::SetUp();
        canvas->SetScreenSize({kSide, kSide});
        // The bus takes ownership of the models and the tracking system; the fixture keeps plain
        // pointers to them, valid as long as the bus lives.
        bus = std::make_unique<app::MainBus>(app.Services());
        appModel = &bus->InitModel(std::make_unique<app::AppModel>(app.build));
        config = &bus->InitModel(std::make_unique<app::ConfigModel>(app.build));
        player = &bus->InitModel(std::make_unique<app::PlayerModel>());
        gaming = &bus->InitModel(std::make_unique<level::GamingModel>());
        tracker = &bus->InitSystem(std::make_unique<analytics::EventTrackSystem>());
        analytics::EventTracker::Init(tracker);
        player->HintUsedReporter = [this] { ++reportedHints; };
        toastSubscription = bus->RegisterEvent<app::ComEventShowToast>(
            [this](const app::ComEventShowToast& toast) { toasts.push_back(toast); });

        // Group 1: a filled region, then two unfilled ones; group 2: one region. Four font sizes.
        level = PaintingLevel::Make(
            {{.index = 1, .group = 1, .left = 100, .top = 100, .right = 199, .bottom = 199, .fontSize = 40},
             {.index = 2, .group = 1, .left = 1200, .top = 500, .right = 1399, .bottom = 699, .fontSize = 30},
             {.index = 3, .group = 1, .left = 300, .top = 1500, .right = 349, .bottom = 1549, .fontSize = 10},
             {.index = 4, .group = 2, .left = 1500, .top = 1500, .right = 1599, .bottom = 1599, .fontSize = 20}},
            {{255, 0, 0, 255}, {0, 0, 255, 255}});
        // With region 1 already filled, a hint for group 1 has to pass over the first region in
        // the list and land on region 2.
        level.Area(1).SetBeingFilled(true);
        level.Group(1).SetFillCount(1);
        gaming->GamingRenderConfig = level.config;

        BuildViewport();
        ui::Node& templateNode = canvas->Root().AddChild("NumberTemplate");
        templateNode.SetActive(false);
        auto& textTemplate = templateNode.AddComponent<VerticesAccessibleText>(resources->Family(ui::FontKind::Sans));
        numbers = &canvasRect->AddChild("Numbers").AddComponent<SingleMeshNumberRenderer>(textTemplate);
        // Nothing awaits this task; the labels have to be complete when the coroutine hands
        // control back, because the tests ask for hints straight away.
        async::Spawn(numbers->GenerateNumbers(level.areas, level.config.stencilTextureSize, level.rendererSize));

        ui::Node& strip = canvas->Root().AddChild("Palette");
        strip.SetAnchors({0, 0}, {1, 0});
        strip.SizeDelta = {0, GamingGroupListController::kStripHeight};
        palette = &strip.AddComponent<GamingGroupListController>();
        palette->Init(
            level.groups, [this](std::int32_t index) { selections.push_back(index); }, *config);

        hints = std::make_unique<PaintingHints>(*bus, *numbers, *scroll, *palette);
    }

    // Detaches the tracker while the bus still owns it, then drops the hint before the canvas
    // whose components it was built from. The canvas belongs to the base class, so without this
    // reset it would outlive the level and the bus.
    void TearDown() override {
        analytics::EventTracker::Detach(tracker);
        hints.reset();
        canvas.reset();
    }

    // A view over the whole canvas showing the 750-unit picture at scale 1.
    void BuildViewport() {
        ui::Node& view = canvas->Root().AddChild("GameScroll");
        view.Stretch();
        auto& area = view.AddComponent<ui::ScrollRect>();
        ui::Node& content = view.AddChild("Content");
        area.SetContent(content);
        canvasRect = &content.AddChild("Canvas");
        canvasRect->SizeDelta = {kSide, kSide};
        ui::Node& surface = view.AddChild("Touches");
        surface.Stretch();
        auto& touches = surface.AddComponent<MultiTouchEventController>();
        scroll = &view.AddComponent<GamingScrollController>(area, *canvasRect, touches);
        scroll->Init(0.9f, 10, {0, 0}, {kSide, kSide}, {}, 1);
        scroll->ResetScroll(1, true);
    }

    // Runs frames until the viewport's glide has ended.
    void Settle() {
        // At least one frame runs even when no glide is under way yet. The limit of 600 frames,
        // ten seconds at 60 per second, turns an endless glide into a failed assertion instead of
        // a hang.
        for (int frame = 0; frame < 600 && (frame == 0 || scroll->IsReseting()); ++frame) {
            canvas->Update(1 / 60.0f);
            canvas->EndFrame();
        }
        ASSERT_FALSE(scroll->IsReseting()) << "the glide did not end";
    }

    // Where the picture's point at stencil position (x, y) is on the canvas.
    gfx::Vector2 OnCanvas(float x, float y) const {
        // Stencil y counts downwards while the rectangle's y counts upwards, hence 1 - y / kSize:
        // stencil (0, 0) becomes the top left corner, (rect.X, rect.Y + rect.Height). The result
        // follows the current pan and zoom because it goes through the node's transform.
        const ui::Rect rect = canvasRect->LocalRect();
        return canvasRect->LocalToCanvasPoint(
            {rect.X + x / PaintingLevel::kSize * rect.Width, rect.Y + (1 - y / PaintingLevel::kSize) * rect.Height});
    }

    int HintEvents(const std::string& name) const {
        int count = 0;
        for (const auto& event : tracker->RecentEvents()) count += event.Name == name;
        return count;
    }

    // Members are destroyed from the last to the first: the hint goes before the bus, the bus
    // before the app whose services it was given, and the level goes last.
    PaintingLevel level;
    hp::test::TestApp app;
    std::unique_ptr<app::MainBus> bus;
    app::AppModel* appModel = nullptr;
    app::ConfigModel* config = nullptr;
    app::PlayerModel* player = nullptr;
    level::GamingModel* gaming = nullptr;
    analytics::EventTrackSystem* tracker = nullptr;
    app::Subscription toastSubscription;
    ui::Node* canvasRect = nullptr;
    GamingScrollController* scroll = nullptr;
    SingleMeshNumberRenderer* numbers = nullptr;
    GamingGroupListController* palette = nullptr;
    std::unique_ptr<PaintingHints> hints;
    std::vector<std::int32_t> selections;
    std::vector<app::ComEventShowToast> toasts;
    int reportedHints = 0;
};

TEST_F(PaintingHintsTest, AHintShowsTheFirstUnfilledRegionOfTheGroupWhereItsNumberIsVisible) {
    ASSERT_TRUE(hints->OnClickItemTips(&level.Group(1)));
    Settle();
    // Region 2's number, font size 30: the third of the four sizes, shown from detail level 1 - 2/4.
    EXPECT_NEAR(scroll->GetNormalizedScale(), 0.5f, 1e-3);
    const gfx::Vector2 number = OnCanvas(level.Area(2).Source.NumberX, level.Area(2).Source.NumberY);
    EXPECT_NEAR(number.x, kSide / 2, 1);
    EXPECT_NEAR(number.y, kSide / 2, 1);

    EXPECT_EQ(reportedHints, 1);
    EXPECT_EQ(appModel->CurrentUseTipsCount.Get(), 1);
    EXPECT_EQ(gaming->SingleUseTipsCount, 1);
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(selections, std::vector<std::int32_t>{1}) << "the palette already shows group 1";

    // The counters stood at 1 after the first hint, so this one brings the day's total to 2, the
    // number in the event name. The event must be logged exactly once.
    ASSERT_TRUE(hints->OnClickItemTips(&level.Group(1)));
    EXPECT_EQ(HintEvents("day1_2props"), 1) << "the second hint of the first day is a milestone";
}

TEST_F(PaintingHintsTest, AHintForAGroupThePaletteDoesNotShowSelectsIt) {
    // Selects group 1 and then empties the record, so the only selection left to see is the one
    // the hint makes.
    palette->OnSelectGroup(1);
    selections.clear();
    ASSERT_TRUE(hints->FocusToNextArea(&level.Group(2)));
    EXPECT_EQ(palette->selectedIndex(), 2);
    EXPECT_EQ(selections, std::vector<std::int32_t>{2});
}

TEST_F(PaintingHintsTest, WithNothingToFocusTheHintAsksForAColourAndCountsNothing) {
    // Region 4 is the whole of group 2, so filling it leaves that group without a target.
    level.Area(4).SetBeingFilled(true);
    const level::LevelGroupData* plans[] = {nullptr, &level.Group(2)};  // none selected; all filled
    for (const auto* plan : plans) EXPECT_FALSE(hints->OnClickItemTips(plan));
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0].Message, "Select a color first.");
    EXPECT_EQ(toasts[0].Duration, 0);
    EXPECT_EQ(reportedHints, 0);
    EXPECT_EQ(appModel->CurrentUseTipsCount.Get(), 0);
    EXPECT_EQ(gaming->SingleUseTipsCount, 0);
    EXPECT_FALSE(scroll->IsReseting()) << "the view stays where it is";
}

}  // namespace
}  // namespace hp::painting
