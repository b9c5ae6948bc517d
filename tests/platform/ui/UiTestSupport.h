// Shared pieces of the UI tests: one set of UiResources for the tests on the program's shared GL context
// (fonts, atlas and shaders are costly to make), fixtures with a canvas whose units are pixels, and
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
        if (!SharedGlContext(&reason)) {
            if (error) *error = reason;
            return std::unique_ptr<ui::UiResources>();
        }
        auto made = ui::UiResources::Create();
        if (!made) {
            if (error) *error = made.ErrorText();
            return std::unique_ptr<ui::UiResources>();
        }
        return std::move(made).Value();
    }();
    return resources.get();
}

// A square canvas of `side` × `side` units, one unit per pixel, on the shared context, with an event system
// over it. Pointer events carry their movement since that pointer's previous event, as the application's do.
class CanvasTest : public GlTest {
protected:
    explicit CanvasTest(float side) : _side(side) {}

    void SetUp() override {
        GlTest::SetUp();
        // A HeadlessPlatform test before this one left its own context current.
        ASSERT_TRUE(SharedGlContext()->MakeCurrent());
        std::string error;
        resources = SharedUiResources(&error);
        ASSERT_NE(resources, nullptr) << "no UI resources: " << error;
        canvas = std::make_unique<ui::Canvas>(*resources);
        canvas->Scaler().ScaleMode = ui::CanvasScaler::Mode::ConstantPixelSize;
        canvas->SetScreenSize({_side, _side});
        events.AddCanvas(*canvas);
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

    void SendPointer(application::PointerPhase phase, int id, gfx::Vector2 position, double time) {
        application::PointerEvent event;
        event.id = id;
        event.phase = phase;
        const auto last = _last.find(id);
        if (phase != application::PointerPhase::Down && last != _last.end())
            event.delta = {position.x - last->second.x, position.y - last->second.y};
        event.position = position;
        event.time = time;
        _last[id] = position;
        events.OnPointerEvent(event);
    }
    // Where the pointer's last event was; the origin before its first.
    gfx::Vector2 LastPosition(int id) const {
        const auto last = _last.find(id);
        return last == _last.end() ? gfx::Vector2{} : last->second;
    }

    ui::UiResources* resources = nullptr;
    std::unique_ptr<ui::Canvas> canvas;
    ui::EventSystem events;

private:
    float _side;
    std::map<int, gfx::Vector2> _last;
};

// A 400 × 400 canvas whose pointer events come 16 ms apart.
class UiTest : public CanvasTest {
protected:
    UiTest() : CanvasTest(400) {}

    void Send(application::PointerPhase phase, gfx::Vector2 position, int id = 0) {
        SendPointer(phase, id, position, _time += 0.016);
    }
    void Down(gfx::Vector2 p, int id = 0) { Send(application::PointerPhase::Down, p, id); }
    void Move(gfx::Vector2 p, int id = 0) { Send(application::PointerPhase::Move, p, id); }
    void Up(gfx::Vector2 p, int id = 0) { Send(application::PointerPhase::Up, p, id); }
    void Tap(gfx::Vector2 p) {
        Down(p);
        Up(p);
    }

private:
    double _time = 0;
};

}  // namespace hp::test
