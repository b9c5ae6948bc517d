/*
 * Runs a parsed script against a real UI host on a headless platform and checks that a tap waits
 * for its button to become interactive. The fixture builds the host and canvas, the test spawns
 * the runner as a coroutine, and time advances only as the test steps frames. The outcome arrives
 * in an optional that stays empty while the script is running.
 */
#include "main/AutomationRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "main/AutomationScript.h"
#include "platform/async/Spawn.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiHost.h"
#include "support/HeadlessPlatform.h"

namespace hp::main {
namespace {

class AutomationRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = ui::UiResources::Create();
        ASSERT_TRUE(made.Ok()) << made.ErrorText();
        resources = std::move(made).Value();
        host = &platform.App().Scenes().Add<ui::UiHost>(platform.App(), *resources);
        canvas = &host->AddCanvas("Main");
        canvas->Scaler().ReferenceResolution = {270, 585};
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, and host is still null if
        // the resources could not be created. Otherwise the host is destroyed and a frame stepped
        // while resources is alive, as members are released only later.
        if (!host) return;
        host->Destroy();
        platform.StepFrames(1);
    }

    test::HeadlessPlatform platform;
    std::unique_ptr<ui::UiResources> resources;
    ui::UiHost* host = nullptr;
    ui::Canvas* canvas = nullptr;
};

// A button that shows before it is enabled, as on a page still sliding in: tap-node waits for it instead
// of tapping into nothing and failing the next step.
TEST_F(AutomationRunnerTest, TapNodeWaitsUntilAVisibleButtonTakesTaps) {
    ui::Node& node = canvas->Root().AddChild("ButtonGo");
    node.SizeDelta = {100, 50};
    node.AddComponent<ui::Image>(ui::theme::kAccent);
    int clicks = 0;
    auto& button = node.AddComponent<ui::Button>([&] { ++clicks; });
    button.SetInteractable(false);
    platform.StepFrames(1);

    AutomationRunner runner(platform.App(), *host, {});
    const auto parse = ParseAutomationScript("tap-node ButtonGo\n");
    ASSERT_TRUE(parse.Ok()) << parse.ErrorText();
    std::optional<std::string> result;
    auto run = [](AutomationRunner& r, std::vector<AutomationCommand> commands,
                  std::optional<std::string>& into) -> async::Task<void> {
        into = co_await r.Run(std::move(commands));
    };
    async::Spawn(run(runner, *parse, result));
    platform.StepFrames(10);
    EXPECT_EQ(clicks, 0);
    // The click count alone would not prove the wait: a tap on the disabled button also leaves it
    // at 0, but would let the script end.
    EXPECT_FALSE(result.has_value()) << "still waiting";

    button.SetInteractable(true);
    ASSERT_TRUE(platform.RunUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, "");
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace hp::main
