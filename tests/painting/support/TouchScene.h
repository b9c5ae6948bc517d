// The gesture tests' scene: an 800 × 800 canvas of one unit per pixel on the program's shared GL context
// (UiTestSupport.h), an event system over it, and a main loop on a fake clock. Fingers are fed to the event
// system the way the application feeds them, timed by that clock; a frame advances the clock by 16 ms and
// updates the canvas.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "platform/app/PointerEvent.h"
#include "platform/app/WheelEvent.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTestSupport.h"
#include "support/LoopDriver.h"

namespace hp::test {

class TouchSceneTest : public CanvasTest {
protected:
    static constexpr float kFrameSeconds = 0.016f;

    TouchSceneTest() : CanvasTest(800) {}

    void SetUp() override {
        CanvasTest::SetUp();
        if (HasFatalFailure()) return;
        // The clock's frame length is only known from the second frame on.
        Frames(2);
    }

    void TearDown() override {
        // The nodes go before the event system that may still name them.
        if (canvas) events.RemoveCanvas(*canvas);
        canvas.reset();
    }

    // Catches rays over its whole rect without drawing anything.
    static void CatchRays(ui::Node& node) { node.AddComponent<ui::Image>(gfx::Color{1, 1, 1, 0}); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            driver.StepFrames(1);
            canvas->Update(driver.clock.FrameDelta());
        }
    }

    double Now() const { return std::chrono::duration<double>(driver.clock.MonotonicNow()).count(); }

    void Send(application::PointerPhase phase, int id, gfx::Vector2 position) {
        SendPointer(phase, id, position, Now());
    }
    void Down(int id, gfx::Vector2 p) { Send(application::PointerPhase::Down, id, p); }
    void Move(int id, gfx::Vector2 p) { Send(application::PointerPhase::Move, id, p); }
    void Up(int id, gfx::Vector2 p) { Send(application::PointerPhase::Up, id, p); }
    void Up(int id) { Up(id, Finger(id)); }
    // Moves a finger by `by` in `steps` equal moves, one frame each.
    void MoveBy(int id, gfx::Vector2 by, int steps) {
        const gfx::Vector2 from = Finger(id);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            Move(id, {from.x + by.x * t, from.y + by.y * t});
            Frames(1);
        }
    }
    gfx::Vector2 Finger(int id) const { return LastPosition(id); }

    void Wheel(gfx::Vector2 at, float notches) {
        application::WheelEvent event;
        event.position = at;
        event.notches = {0, notches};
        event.time = Now();
        events.OnWheelEvent(event);
    }

    LoopDriver driver;
};

}  // namespace hp::test
