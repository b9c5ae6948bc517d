// The scroll area under a finger: drags, flings, the rubber band at the edges and the notification.
#include "platform/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ScrollTestScene.h"

namespace hp::ui {
namespace {

class ScrollRectTest : public test::ScrollSceneTest {
protected:
    // A vertical area over the whole canvas with a content 3000 units high.
    ScrollRect& TallArea() {
        Node& area = Root().AddChild("Area");
        area.Stretch();
        auto& scroll = area.AddComponent<ScrollRect>(ScrollSettings{.Horizontal = false});
        Node& content = Band(area, "Content", 0, 3000);
        Solid(content);
        scroll.SetContent(content);
        return scroll;
    }
};

TEST_F(ScrollRectTest, TheContentFollowsTheFingerFromWhereTheDragBegan) {
    auto& scroll = TallArea();
    // The first move of 10 units passes the drag threshold (10 pixels) and starts the drag; the content
    // follows the nine moves after it.
    Press({135, 200});
    Move({0, 100}, 10);
    EXPECT_FLOAT_EQ(scroll.ContentPosition().y, 90);
    EXPECT_TRUE(scroll.Dragging());
    Release();
    EXPECT_FALSE(scroll.Dragging());
}

TEST_F(ScrollRectTest, AFlingGlidesOnAndSlowsByTheDecelerationRatePerSecond) {
    auto& scroll = TallArea();
    Drag({135, 100}, {0, 120}, 6);
    const float released = scroll.ContentPosition().y;
    const float start = scroll.Velocity().y;
    ASSERT_GT(start, 100);
    Frames(60);  // 0.96 s
    EXPECT_NEAR(scroll.Velocity().y / start, std::pow(0.135f, 60 * kFrameSeconds), 1e-3);
    EXPECT_GT(scroll.ContentPosition().y, released + 100);
    Frames(600);
    EXPECT_EQ(scroll.Velocity().y, 0);
}

TEST_F(ScrollRectTest, ATouchStopsAGlide) {
    auto& scroll = TallArea();
    Drag({135, 100}, {0, 120}, 6);
    Frames(5);
    ASSERT_GT(scroll.Velocity().y, 0);
    Press({135, 300});
    EXPECT_EQ(scroll.Velocity().y, 0);
    const float held = scroll.ContentPosition().y;
    Frames(10);
    EXPECT_EQ(scroll.ContentPosition().y, held);
    Release();
}

TEST_F(ScrollRectTest, PulledPastItsTopTheContentResistsAndSpringsBack) {
    auto& scroll = TallArea();
    Press({135, 400});
    Move({0, -110}, 11);  // 100 units past the top once the threshold is passed
    const float pulled = scroll.ContentPosition().y;
    EXPECT_LT(pulled, -20);
    EXPECT_GT(pulled, -100) << "the rubber band gives less than the finger moved";
    Release();
    Frames(90);
    EXPECT_NEAR(scroll.ContentPosition().y, 0, 0.05);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1, 1e-4);
}

TEST_F(ScrollRectTest, ClampedContentStopsAtItsEnd) {
    auto& scroll = TallArea();
    scroll.Settings().Movement = MovementType::Clamped;
    scroll.SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(scroll.ContentPosition().y, 3000 - 585);
    Drag({135, 100}, {0, 200}, 10);
    Frames(30);
    EXPECT_FLOAT_EQ(scroll.ContentPosition().y, 3000 - 585);
}

TEST_F(ScrollRectTest, EachFrameThatMovedTheContentReportsTheNormalizedPosition) {
    auto& scroll = TallArea();
    std::vector<float> reported;
    scroll.OnValueChanged = [&](gfx::Vector2 normalized) { reported.push_back(normalized.y); };
    Frames(2);
    ASSERT_EQ(reported.size(), 1u) << "the first frame reports where the content starts";
    EXPECT_FLOAT_EQ(reported[0], 1);
    scroll.SetContentPosition({0, 483});  // a fifth of the 2415 units it can scroll
    Frames(1);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NEAR(reported[1], 0.8f, 1e-6);
    Frames(3);
    EXPECT_EQ(reported.size(), 2u) << "a content at rest reports nothing";
}

TEST_F(ScrollRectTest, AnAreaAlongOneAxisLeavesDragsAcrossItToTheAreaAroundIt) {
    auto& outer = TallArea();
    Node& bar = Band(*outer.Content(), "Bar", 100, 80);
    auto& inner = bar.AddComponent<ScrollRect>(ScrollSettings{.Vertical = false});
    Node& strip = bar.AddChild("Strip");
    strip.SetAnchors({0, 0}, {0, 1});
    strip.Pivot = {0, 0.5f};
    strip.SizeDelta = {1000, 0};
    Solid(strip);
    inner.SetContent(strip);
    Press({135, 445});  // on the bar, across the outer area
    Move({-100, 0}, 10);
    EXPECT_FLOAT_EQ(inner.ContentPosition().x, -90);
    EXPECT_FLOAT_EQ(outer.ContentPosition().y, 0);
    Release();
    Frames(120);
    const float across = inner.ContentPosition().x;
    Press({135, 445});  // along the outer area
    Move({0, 60}, 6);
    EXPECT_FLOAT_EQ(outer.ContentPosition().y, 50);
    EXPECT_EQ(inner.ContentPosition().x, across);
    Release();
}

TEST_F(ScrollRectTest, ADisabledAreaIgnoresTheFingerAndStops) {
    auto& scroll = TallArea();
    Drag({135, 100}, {0, 120}, 6);
    scroll.SetEnabled(false);
    const float stopped = scroll.ContentPosition().y;
    Frames(10);
    Drag({135, 100}, {0, 120}, 6);
    EXPECT_EQ(scroll.ContentPosition().y, stopped);
    scroll.SetEnabled(true);
    EXPECT_EQ(scroll.Velocity().y, 0);
}

TEST_F(ScrollRectTest, AMoveByCodeDuringADragIsKeptAndIsNoPartOfTheFling) {
    auto& scroll = TallArea();
    Press({135, 100});
    Move({0, 60}, 6);
    const float dragged = scroll.ContentPosition().y;
    scroll.SetContentPosition({0, dragged + 300});
    Move({0, 20}, 2);
    EXPECT_FLOAT_EQ(scroll.ContentPosition().y, dragged + 320) << "the finger carries on from the new place";
    // The finger moved 10 units a frame, 625 units a second; the jump of 300 would have added thousands.
    EXPECT_GT(scroll.Velocity().y, 300);
    EXPECT_LT(scroll.Velocity().y, 625);
    Release();
}

}  // namespace
}  // namespace hp::ui
