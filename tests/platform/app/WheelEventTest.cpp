// Mouse wheel turns through the Application: SDL's wheel events reach the wheel listeners with the pointer
// in pixels from the bottom left and the notches as the wheel turned.
#include "platform/app/WheelEvent.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/app/Application.h"
#include "support/HeadlessPlatform.h"

namespace hp::application {
namespace {

class WheelRecorder : public WheelListener {
public:
    void OnWheelEvent(const WheelEvent& event) override { events.push_back(event); }
    std::vector<WheelEvent> events;
};

SDL_Event Wheel(int x, int y, float notchesY, Uint32 direction = SDL_MOUSEWHEEL_NORMAL, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.which = which;
    event.wheel.y = static_cast<Sint32>(notchesY);
    event.wheel.preciseY = notchesY;
    event.wheel.direction = direction;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    return event;
}

TEST(WheelEventTest, ATurnReachesTheListenersAtThePointerWithItsNotches) {
    test::HeadlessOptions options;
    options.width = 400;
    options.height = 300;
    test::HeadlessPlatform platform(options);
    WheelRecorder recorder;
    platform.App().Wheels().AddListener(recorder);
    platform.App().InjectEvent(Wheel(100, 50, 1));
    platform.App().InjectEvent(Wheel(100, 50, 0.5f, SDL_MOUSEWHEEL_FLIPPED));
    platform.App().InjectEvent(Wheel(100, 50, 1, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID));
    platform.StepFrames(1);
    platform.App().Wheels().RemoveListener(recorder);

    ASSERT_EQ(recorder.events.size(), 2u) << "a touch screen's copy of a scroll is no wheel";
    // SDL counts window rows from the top; the game counts pixels from the bottom.
    EXPECT_EQ(recorder.events[0].position, (gfx::Vector2{100, 250}));
    EXPECT_EQ(recorder.events[0].notches, (gfx::Vector2{0, 1}));
    EXPECT_EQ(recorder.events[1].notches, (gfx::Vector2{0, -0.5f})) << "a flipped wheel reports the turn itself";
}

}  // namespace
}  // namespace hp::application
