// The gesture recognizer under fingers fed through the UI's event system: which gestures a touch makes,
// in which order, and what their shared record holds.
#include "painting/MultiTouchEventController.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/TouchScene.h"

namespace hp::painting {
namespace {

struct Seen {
    std::string kind;
    MultiTouchEventData data;
};

class MultiTouchEventControllerTest : public test::TouchSceneTest {
public:
    // For the gesture table below.
    using TouchSceneTest::Down;
    using TouchSceneTest::Frames;
    using TouchSceneTest::MoveBy;
    void Lift(int id) {
        seen.push_back({"|", {}});
        Up(id);
    }

protected:
    void SetUp() override {
        TouchSceneTest::SetUp();
        if (HasFatalFailure()) return;
        ui::Node& surface = Place(canvas->Root(), "TouchSurface", {0, 0}, {800, 800});
        CatchRays(surface);
        touches = &surface.AddComponent<MultiTouchEventController>();
        const auto record = [this](const char* kind) {
            return [this, kind](auto& event) { seen.push_back({kind, *event.data}); };
        };
        touches->InitCallbacks({
            .OnClick = record("click"),
            .OnDrag = record("drag"),
            .OnBeginDrag = record("begin drag"),
            .OnEndDrag = record("end drag"),
            .OnPinch = record("pinch"),
            .OnBeginPinch = record("begin pinch"),
            .OnEndPinch = record("end pinch"),
            .OnSwipe = record("swipe"),
            .OnHold = record("hold"),
            .OnRelease = record("release"),
        });
    }

    // The kinds seen, with "|" where a finger lifted.
    std::string Journal() const {
        std::string out;
        for (const Seen& s : seen) out += (out.empty() ? "" : ", ") + s.kind;
        return out;
    }
    const Seen* Last(const std::string& kind) const {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (it->kind == kind) return &*it;
        return nullptr;
    }

    MultiTouchEventController* touches = nullptr;
    std::vector<Seen> seen;
};

struct Gesture {
    const char* name;
    void (*play)(MultiTouchEventControllerTest&);
    const char* expected;
};

const Gesture kGestures[] = {
    {"quick tap",
     [](MultiTouchEventControllerTest& t) {
         t.Down(0, {400, 400});
         t.Lift(0);
     },
     "|, hold, release, click"},
    {"tap after the hold delay",
     [](MultiTouchEventControllerTest& t) {
         t.Down(0, {400, 400});
         t.Frames(3);
         t.Lift(0);
     },
     "hold, |, release, click"},
    {"drag",
     [](MultiTouchEventControllerTest& t) {
         t.Down(0, {400, 400});
         t.Frames(3);
         t.MoveBy(0, {0, 40}, 5);  // the toolkit reports it from the second move on, past 10 pixels
         t.Frames(10);
         t.Lift(0);
     },
     "hold, begin drag, drag, drag, drag, |, end drag, release"},
    {"swipe",
     [](MultiTouchEventControllerTest& t) {
         t.Down(0, {400, 400});
         t.MoveBy(0, {120, 0}, 4);
         t.Lift(0);
     },
     "begin drag, drag, drag, drag, |, swipe"},
    {"drag that slows down",
     [](MultiTouchEventControllerTest& t) {
         t.Down(0, {400, 400});
         t.MoveBy(0, {90, 0}, 3);
         t.MoveBy(0, {4, 0}, 1);
         t.Lift(0);
     },
     "begin drag, drag, drag, drag, |, end drag, release"},
    {"pinch",
     [](MultiTouchEventControllerTest& t) {
         t.Down(0, {300, 400});
         t.Down(1, {500, 400});
         t.MoveBy(1, {40, 0}, 2);
         t.MoveBy(0, {-40, 0}, 2);
         t.Frames(10);
         t.Lift(1);
         t.Lift(0);
     },
     "begin pinch, pinch, pinch, pinch, |, end pinch, |, end drag, release"},
    {"lifting one finger of a pinch",
     [](MultiTouchEventControllerTest& t) {
         t.Down(0, {300, 400});
         t.Down(1, {500, 400});
         t.MoveBy(1, {40, 0}, 2);
         t.Lift(1);
         t.MoveBy(0, {0, 60}, 3);
         t.Frames(10);
         t.Lift(0);
     },
     "begin pinch, pinch, |, end pinch, drag, drag, drag, |, end drag, release"},
    {"third finger",
     [](MultiTouchEventControllerTest& t) {
         t.Down(0, {300, 400});
         t.Down(1, {500, 400});
         t.Down(2, {400, 600});
         t.MoveBy(2, {0, 60}, 3);
         t.Lift(2);
         t.MoveBy(1, {40, 0}, 2);
         t.Frames(10);
         t.Lift(1);
         t.Lift(0);
     },
     "hold, |, begin pinch, pinch, |, end pinch, |, end drag, release"},
    {"two still fingers",
     [](MultiTouchEventControllerTest& t) {
         t.Down(0, {300, 400});
         t.Down(1, {500, 400});
         t.Frames(3);
         t.Lift(1);
         t.Lift(0);
     },
     "hold, |, |, release, click"},
};

TEST_F(MultiTouchEventControllerTest, EachGestureMakesItsEventsInOrder) {
    for (const Gesture& gesture : kGestures) {
        SCOPED_TRACE(gesture.name);
        seen.clear();
        gesture.play(*this);
        Frames(5);
        EXPECT_EQ(gesture.expected, Journal());
        EXPECT_EQ(TouchState::Idle, touches->State());
        EXPECT_TRUE(touches->TouchInfoList().empty());
    }
}

TEST_F(MultiTouchEventControllerTest, ASwipeReportsItsVelocityInPixelsPerSecond) {
    Down(0, {400, 400});
    MoveBy(0, {120, 0}, 4);  // 30 pixels a frame of 16 ms
    Lift(0);
    const Seen* swipe = Last("swipe");
    ASSERT_NE(swipe, nullptr) << Journal();
    EXPECT_NEAR(swipe->data.pDelta.x, 30 / kFrameSeconds, 1);
    EXPECT_NEAR(swipe->data.pDelta.y, 0, 1e-3);
    EXPECT_EQ(swipe->data.pStart, (gfx::Vector2{520, 400})) << "the release point";
}

TEST_F(MultiTouchEventControllerTest, AFlickReleasedLateIsNoSwipe) {
    Down(0, {400, 400});
    MoveBy(0, {120, 0}, 4);
    Frames(7);  // 0.112 s after the last movement
    Lift(0);
    EXPECT_EQ("begin drag, drag, drag, drag, |, end drag, release", Journal());
}

TEST_F(MultiTouchEventControllerTest, APinchReportsTheMidpointAndTheFingersDistance) {
    Down(0, {300, 400});
    Down(1, {500, 400});
    MoveBy(1, {20, 0}, 1);  // past the drag threshold: the pinch begins here
    const Seen* begin = Last("begin pinch");
    ASSERT_NE(begin, nullptr) << Journal();
    EXPECT_EQ(begin->data.pStart, (gfx::Vector2{410, 400}));
    EXPECT_FLOAT_EQ(begin->data.dStart, 220);

    MoveBy(1, {30, 40}, 1);
    const Seen* pinch = Last("pinch");
    ASSERT_NE(pinch, nullptr) << Journal();
    EXPECT_EQ(pinch->data.pCurrent, (gfx::Vector2{425, 420}));
    EXPECT_EQ(pinch->data.pDelta, (gfx::Vector2{15, 20}));
    EXPECT_FLOAT_EQ(pinch->data.dCurrent, std::hypot(250.0f, 40.0f));
    EXPECT_FLOAT_EQ(pinch->data.dDelta, std::hypot(250.0f, 40.0f) - 220);

    Lift(1);
    const Seen* end = Last("end pinch");
    ASSERT_NE(end, nullptr) << Journal();
    EXPECT_EQ(end->data.pDelta, (gfx::Vector2{0, 0}));
    EXPECT_EQ(end->data.pStart, (gfx::Vector2{300, 400})) << "where the remaining finger is";
    EXPECT_EQ(TouchState::Drag, touches->State());
    Lift(0);
}

TEST_F(MultiTouchEventControllerTest, APointerDownWithAnIdAlreadyTrackedIsIgnored) {
    Down(0, {300, 400});
    // The event system ends a pointer before it goes down again, so the recognizer hears the repeat directly.
    ui::PointerEventData again;
    again.PointerId = 0;
    again.Position = {100, 100};
    touches->OnPointerDown(again);
    ASSERT_EQ(touches->TouchInfoList().size(), 1u);
    EXPECT_EQ(touches->TouchInfoList()[0].startPos, (gfx::Vector2{300, 400}));
    Down(1, {500, 400});
    again.PointerId = 1;
    again.Position = {100, 100};
    touches->OnPointerDown(again);
    again.PointerId = 0;
    touches->OnPointerDown(again);
    ASSERT_EQ(touches->TouchInfoList().size(), 2u);
    EXPECT_EQ(touches->TouchInfoList()[0].startPos, (gfx::Vector2{300, 400}));
    EXPECT_EQ(touches->TouchInfoList()[1].startPos, (gfx::Vector2{500, 400}));
    Lift(1);
    Lift(0);
}

TEST_F(MultiTouchEventControllerTest, ResetStateForgetsTheFingersAndAPendingHold) {
    Down(0, {400, 400});
    touches->ResetState();
    Frames(5);
    Lift(0);
    EXPECT_EQ("|", Journal()) << "a finger that was forgotten lifts unheard";
    EXPECT_EQ(TouchState::Idle, touches->State());
}

TEST_F(MultiTouchEventControllerTest, ACtrlDragPinchesAboutWhereItStarted) {
    SDL_SetModState(KMOD_LCTRL);
    Down(0, {400, 400});
    SDL_SetModState(KMOD_NONE);  // read at the press only
    MoveBy(0, {20, 0}, 1);
    MoveBy(0, {20, 0}, 1);
    Lift(0);
    EXPECT_EQ("begin pinch, pinch, |, end pinch, end drag, release", Journal());
    const Seen* begin = Last("begin pinch");
    const Seen* pinch = Last("pinch");
    ASSERT_NE(pinch, nullptr);
    EXPECT_EQ(begin->data.pStart, (gfx::Vector2{400, 400}));
    EXPECT_FLOAT_EQ(begin->data.dStart, 40) << "the virtual finger mirrors the mouse through the press point";
    EXPECT_EQ(pinch->data.pCurrent, (gfx::Vector2{400, 400}));
    EXPECT_EQ(pinch->data.pDelta, (gfx::Vector2{0, 0}));
    EXPECT_FLOAT_EQ(pinch->data.dCurrent, 80);
    EXPECT_FLOAT_EQ(pinch->data.dDelta, 40);
    EXPECT_EQ(nullptr, Last("click"));
}

}  // namespace
}  // namespace hp::painting
