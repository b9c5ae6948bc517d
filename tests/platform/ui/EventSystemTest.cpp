#include "platform/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"

namespace hp::ui {
namespace {

// A scroll area's stand-in: records its drags and, with an axis, takes only drags along it.
class DragRecorder : public Component,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDragDirectionFilter {
public:
    enum class Axis { Any, Horizontal, Vertical };
    DragRecorder(Node& node, std::vector<std::string>& log, Axis axis = Axis::Any)
        : Component(node), _log(log), _axis(axis) {}

    void OnInitializePotentialDrag(PointerEventData&) override { _log.push_back(Name() + " potential"); }
    void OnBeginDrag(PointerEventData& e) override {
        _log.push_back(Name() + " begin");
        EXPECT_TRUE(e.Dragging);
        EXPECT_EQ(&GetNode(), e.PointerDrag);
    }
    void OnDrag(PointerEventData& e) override {
        _log.push_back(Name() + " drag");
        lastDelta = e.Delta;
    }
    void OnEndDrag(PointerEventData&) override { _log.push_back(Name() + " end"); }
    bool TakesDrag(gfx::Vector2 movement) const override {
        if (_axis == Axis::Horizontal) return std::abs(movement.x) > std::abs(movement.y);
        if (_axis == Axis::Vertical) return std::abs(movement.y) >= std::abs(movement.x);
        return true;
    }
    gfx::Vector2 lastDelta;

private:
    std::string Name() const { return GetNode().Name(); }
    std::vector<std::string>& _log;
    Axis _axis;
};

class EventSystemTest : public test::UiTest {
protected:
    // A 100 × 60 button at (100, 100) with an image, counting its clicks.
    Button& MakeButton(Node& parent, const char* name = "Button") {
        Node& node = Place(parent, name, {100, 100}, {100, 60});
        node.AddComponent<Image>(theme::kAccent);
        return node.AddComponent<Button>([this] { ++clicks; });
    }
    int clicks = 0;
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, ButtonShowsThePressAndClicksOnReleaseInside) {
    Button& button = MakeButton(canvas->Root());
    Node& node = button.GetNode();
    Down({150, 130});
    EXPECT_TRUE(button.IsPressed());
    EXPECT_FLOAT_EQ(theme::kPressedScale, node.LocalScale.x);
    EXPECT_EQ(theme::kPressedTint, node.GetComponent<Image>()->StateTint());
    EXPECT_EQ(0, clicks) << "a click comes with the release";
    Up({150, 130});
    EXPECT_EQ(1, clicks);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_FLOAT_EQ(1, node.LocalScale.x);
    EXPECT_EQ((gfx::Color{1, 1, 1, 1}), node.GetComponent<Image>()->StateTint());
}

TEST_F(EventSystemTest, ReleaseOutsideTheButtonDoesNotClick) {
    Button& button = MakeButton(canvas->Root());
    Down({150, 130});
    Move({300, 300});
    Up({300, 300});
    EXPECT_EQ(0, clicks);
    EXPECT_FALSE(button.IsPressed());
    // Moving out and back in before the release still clicks, as nothing took a drag.
    Down({150, 130});
    Move({300, 300});
    Move({160, 130});
    Up({160, 130});
    EXPECT_EQ(1, clicks);
}

TEST_F(EventSystemTest, APressOnAChildGoesUpTheChainToTheButton) {
    Button& button = MakeButton(canvas->Root());
    Node& label = button.GetNode().AddChild("Label");
    label.Stretch();
    label.AddComponent<Text>("OK");
    Tap({150, 130});
    EXPECT_EQ(1, clicks);
    EXPECT_EQ(&label, events.Raycast({150, 130}).Target) << "the label is the topmost target";
}

struct ThresholdCase {
    float distance;
    std::vector<std::string> heard;
};

TEST_F(EventSystemTest, DragBeginsOnlyAtTheThreshold) {
    ASSERT_FLOAT_EQ(10, events.DragThreshold());
    // Two steps each: the threshold counts the distance from the press, not one event's movement, and
    // the drag that begins hears the event that began it.
    const ThresholdCase cases[] = {
        {9.5f, {"Area potential"}},
        {10, {"Area potential", "Area begin", "Area drag", "Area end"}},
        {30, {"Area potential", "Area begin", "Area drag", "Area drag", "Area end"}},
    };
    Node& area = Place(canvas->Root(), "Area", {0, 0}, {400, 400});
    area.AddComponent<Image>();
    area.AddComponent<DragRecorder>(log);
    for (const ThresholdCase& c : cases) {
        log.clear();
        Down({100, 100});
        Move({100 + c.distance / 2, 100});
        Move({100 + c.distance, 100});
        Up({100 + c.distance, 100});
        EXPECT_EQ(c.heard, log) << "moved " << c.distance << " pixels";
    }
}

TEST_F(EventSystemTest, ADragCancelsThePressOfAButtonInsideAScrollArea) {
    Node& area = Place(canvas->Root(), "Area", {0, 0}, {400, 400});
    area.AddComponent<Image>();
    area.AddComponent<DragRecorder>(log);
    Button& button = MakeButton(area);
    Down({150, 130});
    EXPECT_TRUE(button.IsPressed());
    Move({150, 145});
    EXPECT_FALSE(button.IsPressed()) << "the drag took the pointer";
    Move({150, 125});
    Up({150, 130});
    EXPECT_EQ(0, clicks) << "released over the button, but a drag began";
    EXPECT_EQ((std::vector<std::string>{"Area potential", "Area begin", "Area drag", "Area drag", "Area end"}), log);
}

TEST_F(EventSystemTest, DragAcrossAnInnerAreaGoesToTheOuterOne) {
    Node& outer = Place(canvas->Root(), "Pager", {0, 0}, {400, 400});
    outer.AddComponent<Image>();
    outer.AddComponent<DragRecorder>(log, DragRecorder::Axis::Horizontal);
    Node& inner = Place(outer, "Grid", {0, 0}, {400, 400});
    inner.AddComponent<Image>();
    inner.AddComponent<DragRecorder>(log, DragRecorder::Axis::Vertical);

    Down({200, 200});
    Move({230, 205});
    Up({230, 205});
    EXPECT_EQ((std::vector<std::string>{"Grid potential", "Pager begin", "Pager drag", "Pager end"}), log);
    log.clear();
    Down({200, 200});
    Move({205, 170});
    Move({205, 160});
    Up({205, 160});
    EXPECT_EQ((std::vector<std::string>{"Grid potential", "Grid begin", "Grid drag", "Grid drag", "Grid end"}), log);
    EXPECT_FLOAT_EQ(-10, inner.GetComponent<DragRecorder>()->lastDelta.y) << "each drag has the event's movement";
}

TEST_F(EventSystemTest, CanvasGroupThatBlocksRaycastsStopsThePointer) {
    MakeButton(canvas->Root());
    Node& overlay = Place(canvas->Root(), "Overlay", {0, 0}, {400, 400});
    overlay.AddComponent<Image>(gfx::Color{0, 0, 0, 0.5f});
    auto& group = overlay.AddComponent<CanvasGroup>();
    Tap({150, 130});
    EXPECT_EQ(0, clicks) << "the overlay is on top";
    group.SetBlocksRaycasts(false);
    Tap({150, 130});
    EXPECT_EQ(1, clicks) << "rays pass through a group that does not block them";
}

TEST_F(EventSystemTest, NonInteractableGroupKeepsTheButtonFromPressOrClick) {
    Node& page = Place(canvas->Root(), "Page", {0, 0}, {400, 400});
    auto& group = page.AddComponent<CanvasGroup>();
    Button& button = MakeButton(page);
    group.SetInteractable(false);
    Down({150, 130});
    EXPECT_FALSE(button.IsPressed());
    Up({150, 130});
    EXPECT_EQ(0, clicks);
    EXPECT_EQ(&button.GetNode(), events.Raycast({150, 130}).Target) << "it still stops the pointer";
    group.SetInteractable(true);
    Tap({150, 130});
    EXPECT_EQ(1, clicks);
}

TEST_F(EventSystemTest, InactiveDestroyedAndMaskedNodesAreNotHit) {
    Button& button = MakeButton(canvas->Root());
    button.GetNode().SetActive(false);
    EXPECT_EQ(nullptr, events.Raycast({150, 130}).Target);
    button.GetNode().SetActive(true);
    Node& viewport = Place(canvas->Root(), "Viewport", {0, 0}, {120, 400});
    viewport.AddComponent<RectMask>();
    Node& clipped = Place(viewport, "Wide", {0, 0}, {400, 400});
    clipped.AddComponent<Image>();
    EXPECT_EQ(&clipped, events.Raycast({110, 130}).Target);
    EXPECT_EQ(&button.GetNode(), events.Raycast({150, 130}).Target) << "outside the mask, the button below";
    button.GetNode().Destroy();
    EXPECT_EQ(nullptr, events.Raycast({150, 300}).Target);
    EXPECT_EQ(nullptr, events.Raycast({150, 130}).Target);
}

TEST_F(EventSystemTest, AClickMayDestroyTheButtonsOwnPage) {
    Node& page = Place(canvas->Root(), "Page", {0, 0}, {400, 400});
    Button& button = MakeButton(page);
    NodeHandle handle = page.Handle();
    button.AddOnClick([&] {
        page.Destroy();
        // The page is still in memory: the button may go on touching its node.
        EXPECT_EQ(&page, button.GetNode().Parent());
    });
    Tap({150, 130});
    EXPECT_EQ(1, clicks);
    EXPECT_NE(nullptr, handle.Get());
    canvas->EndFrame();
    EXPECT_EQ(nullptr, handle.Get());
    Tap({150, 130});
    EXPECT_EQ(1, clicks);
}

TEST_F(EventSystemTest, PointersAreIndependent) {
    Button& left = MakeButton(canvas->Root(), "Left");
    Node& area = Place(canvas->Root(), "Area", {0, 200}, {400, 200});
    area.AddComponent<Image>();
    area.AddComponent<DragRecorder>(log);
    Down({150, 130}, 0);
    Down({200, 300}, 1);
    Move({200, 340}, 1);
    EXPECT_TRUE(left.IsPressed()) << "finger 1's drag leaves finger 0's press alone";
    Up({200, 340}, 1);
    Up({150, 130}, 0);
    EXPECT_EQ(1, clicks);
    EXPECT_EQ((std::vector<std::string>{"Area potential", "Area begin", "Area drag", "Area end"}), log);
}

TEST_F(EventSystemTest, CancelEndsTheDragWithoutAClick) {
    Button& button = MakeButton(canvas->Root());
    Down({150, 130});
    Send(application::PointerPhase::Cancel, {150, 130});
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(0, clicks);
    EXPECT_EQ(nullptr, events.Pointer(0));
}

}  // namespace
}  // namespace hp::ui
