// Shared pieces of the UI tests: one set of UiResources for the tests on the program's shared GL context
// (fonts, atlas and shaders are costly to make), a fixture with a canvas whose units are pixels, and
// pointer events to feed an EventSystem by hand.
//
// GL objects belong to the context they were made in, and a HeadlessPlatform has a context of its own:
// a test on one makes its own resources with UiResources::Create() after the platform, and frees them
// before it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/app/PointerEvent.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiResources.h"
#include "support/GlTestContext.h"

namespace hp::test {

// For tests on SharedGlContext() (GlTest fixtures) only.
inline ui::UiResources* SharedUiResources(std::string* error) {
    static std::unique_ptr<ui::UiResources> resources = [&] {
        std::string reason;
        auto made = SharedGlContext(&reason) ? ui::UiResources::Create(&reason) : nullptr;
        if (!made && error) *error = reason;
        return made;
    }();
    return resources.get();
}

// A 400 × 400 canvas, one unit per pixel, with an event system over it.
class UiTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A HeadlessPlatform test before this one left its own context current.
        ASSERT_TRUE(SharedGlContext()->MakeCurrent());
        std::string error;
        resources = SharedUiResources(&error);
        ASSERT_NE(resources, nullptr) << "no UI resources: " << error;
        canvas = std::make_unique<ui::Canvas>(*resources);
        canvas->Scaler().ScaleMode = ui::CanvasScaler::Mode::ConstantPixelSize;
        canvas->SetScreenSize({400, 400});
        events.AddCanvas(*canvas);
    }

    // A node of `size` whose lower-left corner is at `corner` on the canvas.
    ui::Node& Place(ui::Node& parent, const char* name, gfx::Vector2 corner, gfx::Vector2 size) {
        ui::Node& node = parent.AddChild(name);
        node.SetAnchors({0, 0}, {0, 0});
        node.Pivot = {0, 0};
        node.AnchoredPosition = corner;
        node.SizeDelta = size;
        return node;
    }

    void Send(application::PointerPhase phase, gfx::Vector2 position, int id = 0) {
        application::PointerEvent event;
        event.id = id;
        event.phase = phase;
        const auto last = _last.find(id);
        if (phase != application::PointerPhase::Down && last != _last.end())
            event.delta = {position.x - last->second.x, position.y - last->second.y};
        event.position = position;
        event.time = _time += 0.016;
        _last[id] = position;
        events.OnPointerEvent(event);
    }
    void Down(gfx::Vector2 p, int id = 0) { Send(application::PointerPhase::Down, p, id); }
    void Move(gfx::Vector2 p, int id = 0) { Send(application::PointerPhase::Move, p, id); }
    void Up(gfx::Vector2 p, int id = 0) { Send(application::PointerPhase::Up, p, id); }
    void Tap(gfx::Vector2 p) {
        Down(p);
        Up(p);
    }

    ui::UiResources* resources = nullptr;
    std::unique_ptr<ui::Canvas> canvas;
    ui::EventSystem events;

private:
    std::map<int, gfx::Vector2> _last;
    double _time = 0;
};

}  // namespace hp::test
