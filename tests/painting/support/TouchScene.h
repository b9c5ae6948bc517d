// The gesture tests' scene: an 800 × 800 canvas of one unit per pixel on the program's shared GL context,
// an event system over it, and a main loop on a fake clock. Fingers are fed to the event system the way
// the application feeds them (each event with its movement since that finger's previous one); a frame
// advances the clock by 16 ms and updates the canvas.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "platform/app/PointerEvent.h"
#include "platform/app/WheelEvent.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiResources.h"
#include "support/GlTestContext.h"
#include "support/LoopDriver.h"

namespace hp::test {

class TouchSceneTest : public GlTest {
protected:
    static constexpr float kFrameSeconds = 0.016f;

    void SetUp() override {
        GlTest::SetUp();
        // A HeadlessPlatform test before this one left its own context current.
        ASSERT_TRUE(SharedGlContext()->MakeCurrent());
        std::string error;
        static std::unique_ptr<ui::UiResources> shared = ui::UiResources::Create(&error);
        ASSERT_NE(shared, nullptr) << "no UI resources: " << error;
        canvas = std::make_unique<ui::Canvas>(*shared);
        canvas->Scaler().ScaleMode = ui::CanvasScaler::Mode::ConstantPixelSize;
        canvas->SetScreenSize({800, 800});
        events.AddCanvas(*canvas);
        // The clock's frame length is only known from the second frame on.
        Frames(2);
    }

    void TearDown() override {
        // The nodes go before the event system that may still name them.
        if (canvas) events.RemoveCanvas(*canvas);
        canvas.reset();
    }

    // A node of `size` whose lower-left corner is at `corner` of its parent.
    static ui::Node& Place(ui::Node& parent, const char* name, gfx::Vector2 corner, gfx::Vector2 size) {
        ui::Node& node = parent.AddChild(name);
        node.SetAnchors({0, 0}, {0, 0});
        node.Pivot = {0, 0};
        node.AnchoredPosition = corner;
        node.SizeDelta = size;
        return node;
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
        application::PointerEvent event;
        event.id = id;
        event.phase = phase;
        if (phase != application::PointerPhase::Down && _last.count(id))
            event.delta = {position.x - _last[id].x, position.y - _last[id].y};
        event.position = position;
        event.time = Now();
        _last[id] = position;
        events.OnPointerEvent(event);
    }
    void Down(int id, gfx::Vector2 p) { Send(application::PointerPhase::Down, id, p); }
    void Move(int id, gfx::Vector2 p) { Send(application::PointerPhase::Move, id, p); }
    void Up(int id, gfx::Vector2 p) { Send(application::PointerPhase::Up, id, p); }
    void Up(int id) { Up(id, _last[id]); }
    // Moves a finger by `by` in `steps` equal moves, one frame each.
    void MoveBy(int id, gfx::Vector2 by, int steps) {
        const gfx::Vector2 from = _last[id];
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            Move(id, {from.x + by.x * t, from.y + by.y * t});
            Frames(1);
        }
    }
    gfx::Vector2 Finger(int id) { return _last[id]; }

    void Wheel(gfx::Vector2 at, float notches) {
        application::WheelEvent event;
        event.position = at;
        event.notches = {0, notches};
        event.time = Now();
        events.OnWheelEvent(event);
    }

    LoopDriver driver;
    std::unique_ptr<ui::Canvas> canvas;
    ui::EventSystem events;

private:
    std::map<int, gfx::Vector2> _last;
};

}  // namespace hp::test
