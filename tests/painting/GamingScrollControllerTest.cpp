// The viewport under fingers, a mouse wheel and code: taps and long touches in canvas coordinates, pans,
// pinches and wheel zooms that keep the picture under the fingers, focus and reset glides, and the content
// sized around the scaled canvas.
#include "painting/GamingScrollController.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "app/AppModel.h"
#include "platform/async/Spawn.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/UiHost.h"
#include "support/HeadlessPlatform.h"
#include "support/LogCapture.h"
#include "support/TouchScene.h"

namespace hp::painting {
namespace {

constexpr float kMinScale = 0.9f;
constexpr float kMaxScale = 10;

// A 600 × 600 view at (100, 100) of its parent with a 500 × 500 canvas centred in the content, the
// gesture recognizer on a transparent surface over the view, and the viewport on the view.
struct GamingView {
    ui::ScrollRect* scroll = nullptr;
    ui::Node* content = nullptr;
    ui::Node* canvasRect = nullptr;
    MultiTouchEventController* touches = nullptr;
    GamingScrollController* gaming = nullptr;

    std::vector<gfx::Vector2> clicks;
    std::vector<gfx::Vector2> longTouches;
    std::vector<GamingScrollCallbackZoomChanged> zooms;

    void Build(ui::Node& parent) {
        ui::Node& view = parent.AddChild("GameScroll");
        view.SetAnchors({0, 0}, {0, 0});
        view.Pivot = {0, 0};
        view.AnchoredPosition = {100, 100};
        view.SizeDelta = {600, 600};
        scroll = &view.AddComponent<ui::ScrollRect>();
        view.AddComponent<ui::RectMask>();
        content = &view.AddChild("Content");
        content->SizeDelta = {1200, 1200};
        scroll->SetContent(*content);
        canvasRect = &content->AddChild("Canvas");
        canvasRect->SizeDelta = {500, 500};
        ui::Node& surface = view.AddChild("TouchSurface");
        surface.Stretch();
        surface.AddComponent<ui::Image>(gfx::Color{1, 1, 1, 0});
        touches = &surface.AddComponent<MultiTouchEventController>();
        gaming = &view.AddComponent<GamingScrollController>(*scroll, *canvasRect, *touches);
        GamingScrollCallbackParams params;
        params.ClickCallback = [this](const GamingScrollCallbackClick& c) {
            clicks.push_back(c.normalizedTouchPosition);
        };
        params.LongTouchCallback = [this](const GamingScrollCallbackLongTouch& c) {
            longTouches.push_back(c.normalizedTouchPosition);
        };
        params.ZoomChangedCallback = [this](const GamingScrollCallbackZoomChanged& z) { zooms.push_back(z); };
        gaming->Init(kMinScale, kMaxScale, {0, 0}, {600, 600}, params, 1);
        gaming->ResetScroll(1, true);
    }

    float Scale() const { return content->LocalScale.x; }
    // Where a canvas point (in the canvas rectangle's local units) is on the screen.
    gfx::Vector2 OnScreen(gfx::Vector2 canvasLocal) const { return canvasRect->LocalToScreenPoint(canvasLocal); }
    gfx::Vector2 Under(gfx::Vector2 screen) const { return canvasRect->ScreenToLocalPoint(screen); }
    gfx::Vector2 NormalizedOnScreen(gfx::Vector2 n) const { return OnScreen({n.x * 500 - 250, n.y * 500 - 250}); }
};

gfx::Vector2 Midpoint(gfx::Vector2 a, gfx::Vector2 b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
float Distance(gfx::Vector2 a, gfx::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

class GamingScrollControllerTest : public test::TouchSceneTest {
protected:
    void SetUp() override {
        TouchSceneTest::SetUp();
        if (HasFatalFailure()) return;
        view.Build(canvas->Root());
        Frames(1);
    }

    void Tap(gfx::Vector2 at) {
        Down(0, at);
        Up(0);
        Frames(2);
    }
    // Frames until the running glide ends; answers whether it did within two seconds.
    bool SettleReset() {
        for (int i = 0; i < 125 && view.gaming->IsReseting(); ++i) Frames(1);
        return !view.gaming->IsReseting();
    }
    // Back to scale 1 with the canvas centred.
    void Recentre() {
        view.gaming->ResetScroll(1, true);
        view.scroll->SetContentPosition({0, 0});
        Frames(1);
    }

    GamingView view;
};

TEST_F(GamingScrollControllerTest, ATapOnTheCanvasReportsWhereAndATapBesideItNothing) {
    struct Case {
        gfx::Vector2 at;
        std::optional<gfx::Vector2> normalized;
    };
    // The canvas spans (150, 150) to (650, 650) of the screen; the view (100, 100) to (700, 700).
    const Case cases[] = {
        {{400, 400}, gfx::Vector2{0.5f, 0.5f}},
        {{275, 525}, gfx::Vector2{0.25f, 0.75f}},
        {{150, 150}, gfx::Vector2{0, 0}},
        {{120, 400}, std::nullopt},
        {{400, 690}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tap at " << c.at.x << ", " << c.at.y);
        view.clicks.clear();
        Tap(c.at);
        if (c.normalized) {
            ASSERT_EQ(view.clicks.size(), 1u);
            EXPECT_NEAR(view.clicks[0].x, c.normalized->x, 1e-5);
            EXPECT_NEAR(view.clicks[0].y, c.normalized->y, 1e-5);
        } else {
            EXPECT_TRUE(view.clicks.empty());
        }
    }
    EXPECT_TRUE(view.longTouches.empty());
}

TEST_F(GamingScrollControllerTest, AStillFingerMakesOneLongTouchAndNoClick) {
    app::AppModel::SetDebugMode(true);
    test::LogCapture log;
    Down(0, {275, 525});
    Frames(24);  // 0.38 s: the hold came at 0.048 s, the long touch waits 0.4 s from it
    EXPECT_TRUE(view.longTouches.empty());
    Frames(6);
    Up(0);
    Frames(30);
    app::AppModel::ResetDebugModeForTests();

    ASSERT_EQ(view.longTouches.size(), 1u);
    EXPECT_NEAR(view.longTouches[0].x, 0.25f, 1e-5);
    EXPECT_NEAR(view.longTouches[0].y, 0.75f, 1e-5);
    EXPECT_TRUE(view.clicks.empty());
    EXPECT_TRUE(log.Contains("Send Long Touch !!!")) << log.Joined();
}

TEST_F(GamingScrollControllerTest, ADragBeforeTheLongTouchCancelsItAndPansThePicture) {
    Down(0, {400, 400});
    Frames(10);
    // 20 pixels a frame: the first move starts the drag, the two after it pan.
    MoveBy(0, {0, -60}, 3);
    Frames(40);
    Up(0);
    Frames(5);
    EXPECT_TRUE(view.longTouches.empty());
    EXPECT_TRUE(view.clicks.empty());
    EXPECT_NEAR(view.scroll->ContentPosition().y, -40, 1e-3);
    EXPECT_EQ(view.scroll->Velocity(), (gfx::Vector2{0, 0})) << "a slow release leaves no glide";
}

TEST_F(GamingScrollControllerTest, PinchingPastTheLargestScaleHoldsItUntilTheFingersComeBackAsFar) {
    Down(0, {350, 400});
    Down(1, {450, 400});
    MoveBy(1, {20, 0}, 1);  // the pinch begins with the fingers 120 pixels apart
    // Twelve times as far apart: the content stops at 10, the factor goes on to 12.
    MoveBy(1, {1320, 0}, 40);
    EXPECT_FLOAT_EQ(view.Scale(), kMaxScale);
    EXPECT_NEAR(view.gaming->UnclampedScale(), 12, 1e-3);
    MoveBy(1, {-120, 0}, 4);  // eleven times
    EXPECT_FLOAT_EQ(view.Scale(), kMaxScale);
    MoveBy(1, {-360, 0}, 12);  // eight times
    EXPECT_NEAR(view.Scale(), 8, 1e-3);
    ASSERT_FALSE(view.zooms.empty());
    EXPECT_NEAR(view.zooms.back().absoluteScale, 8, 1e-3);
    EXPECT_NEAR(view.zooms.back().normalizedScale, (8 - kMinScale) / (kMaxScale - kMinScale), 1e-4);
    Up(1);
    Up(0);
    Frames(10);
    EXPECT_NEAR(view.Scale(), 8, 1e-3) << "a scale inside the limits stays";
}

TEST_F(GamingScrollControllerTest, ThePointUnderThePinchMidpointStaysUnderIt) {
    Down(0, {300, 400});
    Down(1, {420, 380});
    // Each finger's first move past the drag threshold only starts its drag: the pinch begins with the
    // fingers where they are then.
    Move(1, {430, 386});
    Move(0, {292, 406});
    Frames(1);
    const gfx::Vector2 held = view.Under(Midpoint(Finger(0), Finger(1)));
    for (int step = 0; step < 20; ++step) {
        SCOPED_TRACE(step);
        Move(1, {Finger(1).x + 10, Finger(1).y + 6});
        EXPECT_LE(Distance(view.OnScreen(held), Midpoint(Finger(0), Finger(1))), 0.5f);
        Move(0, {Finger(0).x - 4, Finger(0).y + 3});
        EXPECT_LE(Distance(view.OnScreen(held), Midpoint(Finger(0), Finger(1))), 0.5f);
        Frames(1);
    }
    EXPECT_GT(view.Scale(), 2) << "the fingers spread to more than twice their distance";
    Up(1);
    Up(0);
}

TEST_F(GamingScrollControllerTest, FocusBringsTheCanvasPointToTheViewCentreAtTheScaleItNames) {
    struct Case {
        float zoom;
        float scale;
    };
    for (const Case& c : {Case{1, kMaxScale}, Case{0, kMinScale}, Case{0.5f, (kMinScale + kMaxScale) / 2}}) {
        SCOPED_TRACE(c.zoom);
        Recentre();
        view.gaming->Focus({0.25f, 0.75f}, c.zoom);
        Frames(1);
        EXPECT_TRUE(view.gaming->IsReseting());
        EXPECT_FALSE(view.scroll->Enabled()) << "no finger moves the picture while it glides";
        ASSERT_TRUE(SettleReset());
        EXPECT_FLOAT_EQ(view.Scale(), c.scale);
        const gfx::Vector2 focus = view.NormalizedOnScreen({0.25f, 0.75f});
        EXPECT_NEAR(focus.x, 400, 0.05);
        EXPECT_NEAR(focus.y, 400, 0.05);
        EXPECT_TRUE(view.scroll->Enabled());
        EXPECT_FLOAT_EQ(view.zooms.back().absoluteScale, c.scale);
    }
}

TEST_F(GamingScrollControllerTest, ResetForExitGlidesToTheCentreAtTheDefaultScaleOrFourFifthsOfIt) {
    for (const bool completed : {true, false}) {
        SCOPED_TRACE(completed);
        Recentre();
        view.gaming->Focus({0.8f, 0.3f}, 0.5f);
        ASSERT_TRUE(SettleReset());
        bool done = false;
        auto exit = [&]() -> async::Task<void> {
            co_await view.gaming->ResetForExit(completed);
            done = true;
        };
        async::Spawn(exit());
        for (int i = 0; i < 125 && !done; ++i) Frames(1);
        ASSERT_TRUE(done);
        // 0.8 lies below the smallest zoom scale; a reset does not clamp.
        EXPECT_FLOAT_EQ(view.Scale(), completed ? 0.8f : 1.0f);
        const gfx::Vector2 centre = view.OnScreen({0, 0});
        EXPECT_NEAR(centre.x, 400, 0.05);
        EXPECT_NEAR(centre.y, 400, 0.05);
    }
}

TEST_F(GamingScrollControllerTest, AResetReplacedByAnotherEndsWithTheLastAndLeavesScrollingOn) {
    view.gaming->Focus({0.9f, 0.9f}, 1);
    Frames(2);
    view.gaming->ResetScroll(2, true);
    EXPECT_FALSE(view.gaming->IsReseting());
    EXPECT_TRUE(view.scroll->Enabled());
    Frames(30);
    EXPECT_FLOAT_EQ(view.Scale(), 2);
}

TEST_F(GamingScrollControllerTest, ASwipeGlidesOnAndTheHoldOfANewTouchStopsIt) {
    Down(0, {400, 300});
    MoveBy(0, {0, 48}, 4);
    Up(0);
    const float released = view.scroll->ContentPosition().y;
    Frames(3);
    const float glided = view.scroll->ContentPosition().y;
    EXPECT_GT(glided, released + 5) << "the picture glides on after the finger left";

    Down(0, {400, 300});
    Frames(3);  // the hold comes 0.033 s after the touch
    const float held = view.scroll->ContentPosition().y;
    EXPECT_EQ(view.scroll->Velocity(), (gfx::Vector2{0, 0}));
    Frames(10);
    EXPECT_EQ(view.scroll->ContentPosition().y, held);
    Up(0);
}

TEST_F(GamingScrollControllerTest, AWheelZoomsAboutThePointer) {
    struct Case {
        float notches;
        float scale;
    };
    const gfx::Vector2 pointer{250, 520};
    for (const Case& c : {Case{1, 1.1f}, Case{3, 1.331f}, Case{-1, 1 / 1.1f}, Case{40, kMaxScale}}) {
        SCOPED_TRACE(c.notches);
        Recentre();
        const gfx::Vector2 under = view.Under(pointer);
        Wheel(pointer, c.notches);
        Frames(1);
        EXPECT_NEAR(view.Scale(), c.scale, 1e-4);
        EXPECT_LE(Distance(view.OnScreen(under), pointer), 0.5f);
    }
    Wheel(pointer, -1);
    EXPECT_NEAR(view.Scale(), kMaxScale / 1.1f, 1e-4) << "a turn back from the limit zooms out at once";
}

TEST_F(GamingScrollControllerTest, ACtrlDragZoomsAboutWhereItStarted) {
    const gfx::Vector2 press{300, 500};
    const gfx::Vector2 under = view.Under(press);
    SDL_SetModState(KMOD_LCTRL);
    Down(0, press);
    SDL_SetModState(KMOD_NONE);
    MoveBy(0, {20, 0}, 1);  // the pinch begins 20 pixels out
    MoveBy(0, {20, 0}, 1);  // twice as far out: twice the scale
    EXPECT_NEAR(view.Scale(), 2, 1e-4);
    EXPECT_LE(Distance(view.OnScreen(under), press), 0.5f);
    Up(0);
    Frames(10);
    EXPECT_NEAR(view.Scale(), 2, 1e-4);
    EXPECT_LE(Distance(view.OnScreen(under), press), 0.5f) << "the release leaves no glide";
    EXPECT_TRUE(view.clicks.empty());
}

TEST_F(GamingScrollControllerTest, TheContentIsTheScaledCanvasPlusOneView) {
    struct Case {
        float scale;
        float side;  // in the content's own units
    };
    // A canvas smaller than the view gets two views; a larger one itself plus one view.
    for (const Case& c : {Case{1, 1200}, Case{2, 800}, Case{4, 650}}) {
        SCOPED_TRACE(c.scale);
        view.gaming->ResetScroll(c.scale, true);
        Frames(1);
        EXPECT_FLOAT_EQ(view.content->Size().x, c.side);
        EXPECT_FLOAT_EQ(view.content->Size().y, c.side);
    }
}

TEST_F(GamingScrollControllerTest, TheNormalizedScaleRunsFromTheSmallestToTheLargestScale) {
    struct Case {
        float scale;
        float normalized;
    };
    for (const Case& c : {Case{kMinScale, 0}, Case{kMaxScale, 1}, Case{(kMinScale + kMaxScale) / 2, 0.5f},
                          Case{0.8f, 0}, Case{12, 1}}) {
        SCOPED_TRACE(c.scale);
        view.gaming->ResetScroll(c.scale, true);
        EXPECT_NEAR(view.gaming->GetNormalizedScale(), c.normalized, 1e-5);
    }
}

// The whole way from SDL's events: a wheel turn and a tap in the running application.
TEST(GamingScrollControllerAppTest, AWheelTurnAndATapReachTheViewportThroughTheApplication) {
    test::HeadlessOptions options;
    options.width = 800;
    options.height = 800;
    test::HeadlessPlatform platform(options);
    auto made = ui::UiResources::Create();
    ASSERT_TRUE(made.Ok()) << made.ErrorText();
    auto resources = std::move(made).Value();
    auto& host = platform.App().Scenes().Add<ui::UiHost>(platform.App(), *resources);
    ui::Canvas& canvas = host.AddCanvas("Main");
    canvas.Scaler().ScaleMode = ui::CanvasScaler::Mode::ConstantPixelSize;
    GamingView view;
    view.Build(canvas.Root());
    platform.StepFrames(2);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.preciseY = 2;
    wheel.wheel.mouseX = 250;
    wheel.wheel.mouseY = 800 - 520;  // SDL counts rows from the top
    const gfx::Vector2 under = view.Under({250, 520});
    platform.App().InjectEvent(wheel);
    platform.StepFrames(1);
    EXPECT_NEAR(view.Scale(), 1.21f, 1e-4);
    EXPECT_LE(Distance(view.OnScreen(under), {250, 520}), 0.5f);

    const gfx::Vector2 centre = view.OnScreen({0, 0});
    platform.Tap(centre);
    platform.StepFrames(2);
    ASSERT_EQ(view.clicks.size(), 1u);
    EXPECT_NEAR(view.clicks[0].x, 0.5f, 1e-3);
    EXPECT_NEAR(view.clicks[0].y, 0.5f, 1e-3);

    host.Destroy();
    platform.StepFrames(1);
}

}  // namespace
}  // namespace hp::painting
