/*
 * Drives DragEventTransfer by calling its handlers directly on an element nested in a vertical
 * ScrollRect, then reads the outer area's Dragging() to see whether the start was passed on.
 * Pointer events are built by hand, so no real input or frames are involved.
 */
#include "screens/shell/DragEventTransfer.h"

#include <gtest/gtest.h>

#include "platform/ui/Node.h"
#include "platform/ui/ScrollRect.h"

namespace hp::screens {
namespace {

// An outer vertical scroll area with an inner element that forwards its drags to it.
struct Nest {
    Nest() {
        root.SizeDelta = {400, 400};
        scroll = &root.AddComponent<ui::ScrollRect>(ui::ScrollSettings{.Horizontal = false});
        ui::Node& content = root.AddChild("Content");
        content.SetAnchors({0, 1}, {1, 1});
        content.Pivot = {0.5f, 1};
        content.SizeDelta = {0, 2000};
        // The content is 2000 high inside a 400 high root, so the outer area has something to
        // scroll.
        scroll->SetContent(content);
        ui::Node& banner = content.AddChild("Banner");
        forward = &banner.AddComponent<DragEventTransfer>();
        forward->target = ui::Handle<ui::ScrollRect>(*scroll);
    }
    ui::Node root{"Outer"};
    ui::ScrollRect* scroll = nullptr;
    DragEventTransfer* forward = nullptr;
};

// Position is PressPosition plus the delta, so the event describes a drag whose whole movement so
// far is this one step.
ui::PointerEventData DragStart(gfx::Vector2 delta) {
    ui::PointerEventData event;
    event.PressPosition = {200, 200};
    event.Position = {200 + delta.x, 200 + delta.y};
    event.Delta = delta;
    event.Dragging = true;
    return event;
}

TEST(DragEventTransferTest, AStartIsPassedOnOnlyWhenItsMoveAlongThePrimaryAxisIsBelowTheTrigger) {
    struct Case {
        bool horizontalFirst;
        gfx::Vector2 delta;
        bool passedOn;
    };
    // With horizontal first, x = 3 is passed on but x = 4 is held back, however large y is. The -6
    // and -4 rows show that the size of the move counts, not its sign.
    const Case cases[] = {{true, {3, 12}, true},
                          {true, {4, 12}, false},
                          {true, {-6, 0}, false},
                          {false, {12, 3}, true},
                          {false, {0, -4}, false}};
    for (const Case& c : cases) {
        // A new nest for each case keeps a drag started by one row out of the next.
        Nest nest;
        nest.forward->horizontalFirst = c.horizontalFirst;
        auto event = DragStart(c.delta);
        nest.forward->OnBeginDrag(event);
        EXPECT_EQ(c.passedOn, nest.scroll->Dragging())
            << (c.horizontalFirst ? "horizontal" : "vertical") << " first, move " << c.delta.x << "," << c.delta.y;
        nest.forward->OnEndDrag(event);
        EXPECT_FALSE(nest.scroll->Dragging()) << "the end always goes on";
    }
}

}  // namespace
}  // namespace hp::screens
