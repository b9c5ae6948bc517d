// Playing a level in the real game against the real content server: the library, a tile, the loading page,
// the painting page, every region filled through the hit test, the result page; then what stays — the
// gallery file, and in the next run a completed tile that opens the result page. The server runs on a port of
// its own, not that of ServerHost, and the offline content names no server: the first launch's levels come
// from that content with the address of the server the game was started with.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "app/BuildSettings.h"
#include "main/support/JourneyContent.h"
#include "main/support/JourneyGame.h"
#include "main/support/JourneyServer.h"
#include "main/support/UiDump.h"
#include "support/TempDir.h"

namespace hp::main::test {
namespace {

constexpr const char* kPlayLevel = R"(
wait-page Library 60
wait-node LevelItem 30
tap-node LevelItem 0
wait-page Loading 30
screenshot loading.png
wait-page Game 60
paint-all 2
screenshot painting.png
paint-all
wait-page Result 60
screenshot result.png
)";

constexpr const char* kOpenAgain = R"(
wait-page Library 60
wait-node LevelItem 30
wait-ms 1000
dump-ui library.json
tap-node LevelItem 0
wait-page Result 60
)";

class LevelJourneyTest : public ::testing::Test {
protected:
    void SetUp() override { content.WriteOffline(); }

    hp::test::TempDir dir;
    JourneyContent content{dir.Path() / "content"};
    JourneyServer server{content.Dir()};
    JourneyGame game{dir.Path() / "game", server.Origin(), content};
};

TEST_F(LevelJourneyTest, APaintedLevelIsCompletedInTheGalleryAndOpensItsResultNextTime) {
    const std::string level = JourneyContent::kShapes;
    ASSERT_EQ(content.ForYou().front(), level);
    const GameEnded played = game.Play(kPlayLevel);
    ASSERT_EQ(played.exitCode, 0) << played.output;

    const auto build = app::BuildSettings::Load(std::string(HP_SOURCE_DIR) + "/config/hueprint.json");
    ASSERT_TRUE(build) << build.ErrorText();
    EXPECT_NE(server.Origin(), build->ServerHost);

    const auto gallery = game.Gallery();
    EXPECT_EQ(gallery["LevelCompleted"], nlohmann::json::array({level}));
    EXPECT_EQ(gallery["LevelDataDict"][level]["LevelDataUrl"], server.Origin() + JourneyContent::PackagePath(level));
    EXPECT_EQ(gallery["LevelInProgress"], nlohmann::json::array());
    const auto& save = gallery["LevelDataDict"][level]["LevelSave"];
    EXPECT_EQ(save["LevelRate"], 100);
    // The full history: every region once.
    auto history = save["LevelPlaybackIndex"].get<std::vector<int>>();
    std::sort(history.begin(), history.end());
    std::vector<int> everyRegion(static_cast<std::size_t>(content.RegionCount(level)));
    std::iota(everyRegion.begin(), everyRegion.end(), 1);
    EXPECT_EQ(history, everyRegion);

    const GameEnded again = game.Play(kOpenAgain);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const UiDump library(game.File("library.json"));
    const auto* tile = library.TileOf(level);
    ASSERT_NE(tile, nullptr) << "tiles on screen: " << nlohmann::json(library.LevelsOnScreen());
    EXPECT_TRUE(UiDump::Has(*tile, "Completed")) << tile->dump(1);
    // The package came once: the second run opened the level from the device.
    EXPECT_EQ(server.Requests(JourneyContent::PackagePath(level)).size(), 1u);
}

}  // namespace
}  // namespace hp::main::test
