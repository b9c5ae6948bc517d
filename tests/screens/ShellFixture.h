// The screens in the shell on the test platform: the screens' bus and window (ScreenFixture.h) with the shell
// built as the game builds it (ShellHost). Input goes in as the player's would: taps on named nodes, the back
// key. Header-only; test thread.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "platform/ui/Node.h"
#include "platform/ui/UiResources.h"
#include "screens/shell/ShellHost.h"

namespace hp::screens::test {

class ShellTest : public ScreenTest {
protected:
    explicit ShellTest(hp::test::HeadlessOptions window = {}) : ScreenTest(std::move(window)) {}

    void AddHost(std::unique_ptr<ui::UiResources> resources) override {
        host = &platform->App().Scenes().Add<ShellHost>(platform->App(), *bus, std::move(resources));
    }

public:
    // The launch succeeds, and the shell finishes its start.
    void Launch() {
        bus->FrameworkReadyCompletion().Complete(true);
        ASSERT_TRUE(platform->RunUntil([&] { return host->Shell().Started(); })) << "the shell did not start";
    }

    ui::Node* Find(const std::string& name) const { return host->MainCanvas().Root().FindByName(name); }

    // The first node of that name in the main canvas; the test fails without one.
    ui::Node& Require(const std::string& name) const {
        ui::Node* node = Find(name);
        if (!node) throw std::runtime_error("no node named " + name);
        return *node;
    }

    using ScreenTest::Tap;
    // A tap on the middle of the named node, then one frame for it to land.
    void Tap(const std::string& name) { Tap(Require(name)); }

    void PressBack() {
        platform->PressBack();
        platform->StepFrames(1);
    }

    // The live pages of the popup layer, bottom first, by name.
    std::vector<std::string> Popups() const {
        std::vector<std::string> names;
        ui::Node& layer = Require("PopupLayer");
        for (int i = 0; i < layer.ChildCount(); ++i)
            if (!layer.Child(i).IsDestroyed()) names.push_back(layer.Child(i).Name());
        return names;
    }

    ShellHost* host = nullptr;
};

}  // namespace hp::screens::test
