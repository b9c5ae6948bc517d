// Wheel turns in the UI: each goes to the nearest node with a wheel handler above the topmost target under
// the pointer, and to nothing when no node there takes wheels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Image.h"

namespace hp::ui {
namespace {

class WheelTaker : public Component, public IWheelHandler {
public:
    WheelTaker(Node& node, std::vector<std::string>& log) : Component(node), _log(log) {}
    void OnWheel(WheelEventData& event) override {
        _log.push_back(GetNode().Name() + " " + std::to_string(static_cast<int>(event.Notches.y)) + " over " +
                       (event.Raycast.Target ? event.Raycast.Target->Name() : "nothing"));
    }

private:
    std::vector<std::string>& _log;
};

class WheelRoutingTest : public test::UiTest {
protected:
    void Turn(gfx::Vector2 at, float notches) {
        application::WheelEvent event;
        event.position = at;
        event.notches = {0, notches};
        events.OnWheelEvent(event);
    }
};

TEST_F(WheelRoutingTest, ATurnGoesToTheNearestWheelHandlerAboveTheTopmostTarget) {
    std::vector<std::string> log;
    Node& view = Place(canvas->Root(), "View", {0, 0}, {200, 200});
    view.AddComponent<Image>();
    view.AddComponent<WheelTaker>(log);
    Node& picture = Place(view, "Picture", {50, 50}, {100, 100});
    picture.AddComponent<Image>();
    Node& badge = Place(canvas->Root(), "Badge", {300, 300}, {50, 50});
    badge.AddComponent<Image>();

    Turn({100, 100}, 2);  // over the picture, inside the view
    Turn({10, 10}, -1);   // over the view alone
    Turn({320, 320}, 1);  // over a node that takes no wheels
    Turn({390, 10}, 1);   // over nothing
    EXPECT_EQ((std::vector<std::string>{"View 2 over Picture", "View -1 over View"}), log);
}

}  // namespace
}  // namespace hp::ui
