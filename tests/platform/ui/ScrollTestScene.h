// The scroll widgets' test scene: the headless application on a fake clock with a UiHost and one canvas
// of 270 × 585 units (two pixels per unit on the 540 × 1170 window), and a finger (the mouse) that moves
// in canvas units, one frame of 16 ms per step, as a player's would.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "UiTestSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/Node.h"
#include "platform/ui/UiHost.h"
#include "support/HeadlessPlatform.h"

namespace hp::test {

class ScrollSceneTest : public ::testing::Test {
protected:
    static constexpr float kPixelsPerUnit = 2;
    static constexpr float kFrameSeconds = 0.016f;

    void SetUp() override {
        auto made = ui::UiResources::Create();
        ASSERT_TRUE(made.Ok()) << made.ErrorText();
        resources = std::move(made).Value();
        host = &platform.App().Scenes().Add<ui::UiHost>(platform.App(), *resources);
        canvas = &host->AddCanvas("Main");
        canvas->Scaler().ReferenceResolution = {270, 585};
        platform.StepFrames(1);
    }

    // The host and its canvases go at the end of a frame, before the resources they draw with.
    void TearDown() override {
        if (!host) return;
        host->Destroy();
        platform.StepFrames(1);
    }

    ui::Node& Root() { return canvas->Root(); }

    // A node spanning its parent's width, `height` high, its top `top` units below the parent's top.
    static ui::Node& Band(ui::Node& parent, const char* name, float top, float height) {
        ui::Node& node = parent.AddChild(name);
        node.SetAnchors({0, 1}, {1, 1});
        node.Pivot = {0.5f, 1};
        node.AnchoredPosition = {0, -top};
        node.SizeDelta = {0, height};
        return node;
    }
    // Something the pointer hits.
    static void Solid(ui::Node& node) { node.AddComponent<ui::Image>(ui::theme::kSurface); }

    void Press(gfx::Vector2 units) {
        _finger = units;
        platform.MouseDown(Pixels(units));
        platform.StepFrames(1);
    }
    // Moves the finger by `by` in `steps` equal moves, one frame each.
    void Move(gfx::Vector2 by, int steps) {
        const gfx::Vector2 from = _finger;
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            _finger = {from.x + by.x * t, from.y + by.y * t};
            platform.MouseMove(Pixels(_finger));
            platform.StepFrames(1);
        }
    }
    void Release() {
        platform.MouseUp(Pixels(_finger));
        platform.StepFrames(1);
    }
    void Drag(gfx::Vector2 from, gfx::Vector2 by, int steps) {
        Press(from);
        Move(by, steps);
        Release();
    }
    void Frames(int count) { platform.StepFrames(count); }

    HeadlessPlatform platform;
    // Made in the platform's GL context, after it, and gone before it.
    std::unique_ptr<ui::UiResources> resources;
    ui::UiHost* host = nullptr;
    ui::Canvas* canvas = nullptr;

private:
    static gfx::Vector2 Pixels(gfx::Vector2 units) { return {units.x * kPixelsPerUnit, units.y * kPixelsPerUnit}; }

    gfx::Vector2 _finger;
};

}  // namespace hp::test
