// The debug tools in the real game, headless, against the real content server: a player's build unlocked
// through the settings dialog the way a developer does it — the five hidden areas, then the version label —
// the overlay's three parts switched on there, and a level painted under the frame-rate readout; and a
// development build, whose settings dialog shows the debug page from the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/BuildSettings.h"
#include "main/support/JourneyContent.h"
#include "main/support/JourneyGame.h"
#include "main/support/JourneyServer.h"
#include "main/support/UiDump.h"
#include "support/TempDir.h"

namespace hp::main::test {
namespace {

app::BuildSettings Build() {
    auto build = app::BuildSettings::Load(std::string(HP_SOURCE_DIR) + "/config/hueprint.json");
    EXPECT_TRUE(build) << build.ErrorText();
    return build ? std::move(build).Value() : app::BuildSettings{};
}

// The first node of that name whose centre is in the window, or null.
const nlohmann::json* Node(const UiDump& dump, const std::string& name) {
    const auto found = dump.OnScreen(name);
    return found.empty() ? nullptr : found.front();
}

// The settings dialog's debug page, active, or null; the page reaches below the window.
const nlohmann::json* DebugPage(const UiDump& dump) {
    const nlohmann::json* setting = Node(dump, "Setting");
    return setting ? UiDump::Find(*setting, "DebugPage") : nullptr;
}

class DebugJourneyTest : public ::testing::Test {
protected:
    void SetUp() override { content.WriteOffline(); }

    hp::test::TempDir dir;
    JourneyContent content{dir.Path() / "content"};
    JourneyServer server{content.Dir()};
    JourneyGame game{dir.Path() / "game", server.Origin(), content};
};

TEST_F(DebugJourneyTest, UnlockedInTheSettingsTheFrameRateReadoutFollowsThePainting) {
    std::string script = R"(
wait-page Library 60
wait-node LevelItem 30
tap-node ButtonSetting
wait-page Setting 30
dump-ui locked.json
)";
    for (int area = 1; area <= 5; ++area) script += "tap-node ButtonDebugToggle" + std::to_string(area) + "\n";
    for (int tap = 0; tap < Build().DebugUnlockThreshold + 2; ++tap) script += "tap-node ButtonVersion\n";
    script += R"(
wait-node ButtonFpsDebug 10
tap-node ButtonEventDebug
tap-node ButtonFpsDebug
tap-node ButtonRamDebug
dump-ui unlocked.json
tap-node ButtonClose
wait-page Library 30
tap-node LevelItem 0
wait-page Game 60
wait-ms 1500
dump-ui painting-0.json
paint-all 2
dump-ui painting-1.json
paint-all 2
dump-ui painting-2.json
)";
    const GameEnded played = game.Play(script);
    ASSERT_EQ(played.exitCode, 0) << played.output;

    const UiDump locked(game.File("locked.json"));
    ASSERT_NE(Node(locked, "Setting"), nullptr);
    EXPECT_EQ(DebugPage(locked), nullptr) << "a player's build shows no debug page";
    const UiDump unlocked(game.File("unlocked.json"));
    EXPECT_NE(DebugPage(unlocked), nullptr);
    for (const char* part : {"PanelTrackEvent", "PanelFps", "PanelRam"})
        EXPECT_NE(Node(unlocked, part), nullptr) << part << " is switched on";

    std::set<std::string> readouts;
    for (const char* file : {"painting-0.json", "painting-1.json", "painting-2.json"}) {
        const UiDump dump(game.File(file));
        const nlohmann::json* fps = Node(dump, "PanelFps");
        ASSERT_NE(fps, nullptr) << file;
        const std::string readout = UiDump::TextIn(*fps);
        EXPECT_EQ(2, std::count(readout.begin(), readout.end(), '\n')) << file << ": " << readout;
        readouts.insert(readout);
        EXPECT_NE(UiDump::TextIn(*Node(dump, "PanelRam")).find("Gaming: "), std::string::npos) << file;
    }
    EXPECT_GT(readouts.size(), 1u) << "the readout did not change while painting";
}

TEST_F(DebugJourneyTest, ADevelopmentBuildShowsTheDebugPageWithoutTheUnlock) {
    const app::BuildSettings build = Build();
    game.AddEnvironment("HUEPRINT_BUNDLEID=" + build.BundleId + "." + build.DebugPlaceholderWord);
    const GameEnded played = game.Play(R"(
wait-page Library 60
tap-node ButtonSetting
wait-page Setting 30
wait-node ButtonFpsDebug 10
dump-ui settings.json
)");
    ASSERT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(DebugPage(UiDump(game.File("settings.json"))), nullptr);
}

}  // namespace
}  // namespace hp::main::test
