// Ending the game while a level is open: killed outright (SIGKILL) a second after a fill, the gallery file
// still decodes, it is missing at most the fills of the last ten seconds, and the next run starts from it;
// closed (the automation's quit is the window's close) or sent SIGTERM, it ends cleanly with every fill saved.
#include <gtest/gtest.h>

#include <signal.h>

#include <thread>

#include "main/support/JourneyContent.h"
#include "main/support/JourneyGame.h"
#include "main/support/JourneyServer.h"
#include "main/support/UiDump.h"
#include "support/TempDir.h"

namespace hp::main::test {
namespace {

using namespace std::chrono_literals;

// Two fills, the ten seconds of the periodic save, one more fill, and then the game waits to be killed.
constexpr const char* kFillAndWait = R"(
wait-page Library 60
wait-node LevelItem 30
tap-node LevelItem 0
wait-page Game 60
paint-all 2
wait-ms 11000
paint-all 1
screenshot filled.png
wait-ms 60000
)";

constexpr const char* kLookAgain = R"(
wait-page Library 60
wait-node LevelItem 30
wait-ms 1000
dump-ui library.json
)";

// The game on a fresh data directory against the content server, on the journeys' content.
class CrashSafetyJourneyTest : public ::testing::Test {
protected:
    CrashSafetyJourneyTest() { content.WriteOffline(); }

    hp::test::TempDir dir;
    JourneyContent content{dir.Path() / "content"};
    JourneyServer server{content.Dir()};
    JourneyGame game{dir.Path() / "game", server.Origin(), content};
    const std::string level = JourneyContent::kShapes;
};

TEST_F(CrashSafetyJourneyTest, AKillASecondAfterAFillLosesAtMostTheLastTenSecondsAndNeverTheGallery) {

    auto running = game.Start(kFillAndWait);
    ASSERT_TRUE(game.WaitForFile(game.File("filled.png"), 120s)) << running->Output();
    std::this_thread::sleep_for(1s);
    running->Signal(SIGKILL);
    ASSERT_TRUE(running->WaitForExit(10s));

    const auto gallery = game.Gallery();
    EXPECT_EQ(gallery["LevelInProgress"], nlohmann::json::array({level}));
    const auto history = gallery["LevelDataDict"][level]["LevelSave"]["LevelPlaybackIndex"].get<std::vector<int>>();
    // The two fills made eleven seconds before the last one were saved; the last may be missing.
    EXPECT_GE(history.size(), 2u);
    EXPECT_LE(history.size(), 3u);

    const GameEnded again = game.Play(kLookAgain);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const UiDump library(game.File("library.json"));
    const auto* tile = library.TileOf(level);
    ASSERT_NE(tile, nullptr) << "tiles on screen: " << nlohmann::json(library.LevelsOnScreen());
    const int rate = game.Gallery()["LevelDataDict"][level]["LevelSave"]["LevelRate"];
    EXPECT_GT(rate, 0);
    const auto* ring = UiDump::Find(*tile, "Rate");
    ASSERT_NE(ring, nullptr) << tile->dump(1);
    EXPECT_EQ(UiDump::TextIn(*ring), std::to_string(rate) + "%") << tile->dump(1);
}

TEST_F(CrashSafetyJourneyTest, ClosingTheGameWhileALevelIsOpenEndsItCleanlyWithEveryFillSaved) {

    const GameEnded closed = game.Play(R"(
wait-page Library 60
wait-node LevelItem 30
tap-node LevelItem 0
wait-page Game 60
paint-all 2
quit
)");
    EXPECT_EQ(closed.exitCode, 0) << closed.output;
    const auto gallery = game.Gallery();
    EXPECT_EQ(gallery["LevelDataDict"][level]["LevelSave"]["LevelPlaybackIndex"].size(), 2u)
        << gallery.dump(1);
}

// SIGTERM, as a session's end or a service manager sends it (Ctrl-C's SIGINT takes the same way), after a
// fill that no timed save has taken yet: the game saves it, and everything before it, on its way out.
TEST_F(CrashSafetyJourneyTest, ASigtermSavesEveryFillBeforeTheGameExits) {

    auto running = game.Start(kFillAndWait);
    ASSERT_TRUE(game.WaitForFile(game.File("filled.png"), 120s)) << running->Output();
    running->Signal(SIGTERM);
    ASSERT_TRUE(running->WaitForExit(30s)) << running->Output();
    // The run ended its own way (the script, cut short, makes the exit code 1), not by the signal.
    EXPECT_NE(running->ExitCode(), 128 + SIGTERM);
    EXPECT_NE(running->Output().find("stopped after"), std::string::npos) << running->Output();

    const auto gallery = game.Gallery();
    EXPECT_EQ(gallery["LevelInProgress"], nlohmann::json::array({level}));
    EXPECT_EQ(gallery["LevelDataDict"][level]["LevelSave"]["LevelPlaybackIndex"].size(), 3u) << gallery.dump(1);
}

}  // namespace
}  // namespace hp::main::test
