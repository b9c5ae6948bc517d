// The catalogue and the library in the real game against the real content server: the category the first
// day starts on, switching categories by tab and by swipe, scrolling until the next page of a list loads,
// playing a level from the list, and a restart that finds the same state without downloading again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/support/JourneyContent.h"
#include "main/support/JourneyGame.h"
#include "main/support/JourneyServer.h"
#include "main/support/UiDump.h"
#include "support/TempDir.h"

namespace hp::main::test {
namespace {

// Positions in units of the main canvas (750 wide), from the bottom left; the grid lies between about 100
// and 1150. The swipe to the previous category is unhurried, so that the pager's glide settles on the
// neighbour rather than flinging past it. A finger that moves up scrolls towards the end of the list: eight
// drags take "For You" past its 48th tile even without the flings they leave, however slow the frames.
constexpr const char* kBrowseAndPlay = R"(
wait-page Library 60
wait-node LevelItem 30
wait-ms 500
dump-ui start.json
tap-node Tab 2
wait-ms 1500
dump-ui tab.json
drag 150 700 600 700 1200
wait-ms 1500
dump-ui swipe.json
tap-node LevelItem 0
wait-page Loading 30
wait-page Game 60
paint-all
wait-page Result 60
tap-node ButtonClose
wait-page Library 30
wait-ms 1000
dump-ui closed.json
drag 375 200 375 1200 200
wait-ms 300
drag 375 200 375 1200 200
wait-ms 300
drag 375 200 375 1200 200
wait-ms 300
drag 375 200 375 1200 200
wait-ms 300
drag 375 200 375 1200 200
wait-ms 300
drag 375 200 375 1200 200
wait-ms 300
drag 375 200 375 1200 200
wait-ms 300
drag 375 200 375 1200 200
wait-ms 1500
dump-ui scrolled.json
)";

constexpr const char* kRestart = R"(
wait-page Library 60
wait-node LevelItem 30
wait-ms 1500
dump-ui restart.json
)";

class CatalogueJourneyTest : public ::testing::Test {
protected:
    void SetUp() override { content.WriteOffline(); }

    // Whether `level` is among the levels of "For You" that only its second page brings.
    bool OnSecondPage(const std::string& level) const {
        const auto& list = content.ForYou();
        const auto at = std::find(list.begin(), list.end(), level);
        return at != list.end() && at - list.begin() >= 48;
    }

    hp::test::TempDir dir;
    JourneyContent content{dir.Path() / "content"};
    JourneyServer server{content.Dir()};
    JourneyGame game{dir.Path() / "game", server.Origin(), content};
};

TEST_F(CatalogueJourneyTest, BrowsingPlayingAndRestartingKeepTheLibrarysStateWithoutDownloadingAgain) {
    const std::string level = JourneyContent::kShapes;
    ASSERT_EQ(content.ForYou().front(), level);
    const GameEnded played = game.Play(kBrowseAndPlay);
    ASSERT_EQ(played.exitCode, 0) << played.output;

    // The first day starts on "For You", although it is not the first category.
    const UiDump start(game.File("start.json"));
    EXPECT_EQ(start.SelectedTab(), JourneyContent::kForYou);
    ASSERT_FALSE(start.LevelsOnScreen().empty());
    EXPECT_EQ(start.LevelsOnScreen().front(), level);

    const UiDump byTab(game.File("tab.json"));
    EXPECT_EQ(byTab.SelectedTab(), "Patterns");
    ASSERT_FALSE(byTab.LevelsOnScreen().empty());
    EXPECT_EQ(byTab.LevelsOnScreen().front(), JourneyContent::PatternUuid(0));
    for (const auto& shown : byTab.LevelsOnScreen()) EXPECT_EQ(shown.rfind("pattern-", 0), 0u) << shown;

    const UiDump bySwipe(game.File("swipe.json"));
    EXPECT_EQ(bySwipe.SelectedTab(), JourneyContent::kForYou);
    ASSERT_FALSE(bySwipe.LevelsOnScreen().empty());
    EXPECT_EQ(bySwipe.LevelsOnScreen().front(), level);

    const UiDump closed(game.File("closed.json"));
    const auto* tile = closed.TileOf(level);
    ASSERT_NE(tile, nullptr) << "tiles on screen: " << nlohmann::json(closed.LevelsOnScreen());
    EXPECT_TRUE(UiDump::Has(*tile, "Completed")) << tile->dump(1);

    // Scrolling down "For You" asked for its second page and showed it.
    const auto secondPage = server.Requests(JourneyContent::CategoryPageRequest(JourneyContent::kForYouId));
    EXPECT_TRUE(std::any_of(secondPage.begin(), secondPage.end(), [](const AccessLogLine& line) {
        return line.target.find("&startFrom=48&") != std::string::npos && line.status == 200;
    })) << "no request for the second page of For You";
    const auto scrolled = UiDump(game.File("scrolled.json")).LevelsOnScreen();
    EXPECT_TRUE(
        std::any_of(scrolled.begin(), scrolled.end(), [&](const std::string& shown) { return OnSecondPage(shown); }))
        << "tiles on screen: " << nlohmann::json(scrolled);

    const GameEnded restarted = game.Play(kRestart);
    ASSERT_EQ(restarted.exitCode, 0) << restarted.output;
    const UiDump again(game.File("restart.json"));
    EXPECT_EQ(again.SelectedTab(), JourneyContent::kForYou);
    const auto* tileAgain = again.TileOf(level);
    ASSERT_NE(tileAgain, nullptr) << "tiles on screen: " << nlohmann::json(again.LevelsOnScreen());
    EXPECT_TRUE(UiDump::Has(*tileAgain, "Completed")) << tileAgain->dump(1);
    // The restart took the package and the thumbnail from the device.
    EXPECT_EQ(server.Requests(JourneyContent::PackagePath(level)).size(), 1u);
    EXPECT_LE(server.Requests(JourneyContent::ThumbnailPath(level)).size(), 1u);
}

}  // namespace
}  // namespace hp::main::test
