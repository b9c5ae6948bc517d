// My works end to end: the real game, headless, against the content server — pictures in progress and finished
// ones in their tabs, the continue dialog's continue, restart and delete, and the rating prompt after the
// fourth finished picture. Each run of the game plays one script; the data directory carries over.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "main/support/CollectedEvents.h"
#include "main/support/JourneyContent.h"
#include "main/support/JourneyGame.h"
#include "main/support/JourneyServer.h"
#include "main/support/UiDump.h"
#include "support/TempDir.h"

namespace hp::main::test {
namespace {

using Uuids = std::vector<std::string>;

// Two fills of the first level and back; the second level painted whole and back; then My works, each tab.
constexpr const char* kPaintTwo = R"(
wait-page Library 60
wait-node LevelItem 30
wait-ms 1000
tap-node LevelItem 0
wait-page Game 60
paint-all 2
key back
wait-page Library 30
wait-ms 500
tap-node LevelItem 1
wait-page Game 60
paint-all
wait-page Result 60
key back
wait-page Library 30
tap-node NavGallery
wait-page Gallery 30
wait-node LevelItem 30
wait-ms 1000
dump-ui in-progress.json
tap-node TabCompleted
wait-ms 1500
dump-ui completed.json
)";

// The unfinished level through the continue dialog: one more fill on top of the earlier ones.
constexpr const char* kContinue = R"(
wait-page Library 60
tap-node NavGallery
wait-page Gallery 30
wait-node LevelItem 30
wait-ms 500
tap-node LevelItem 0
wait-page Continue 30
tap-node ButtonContinue
wait-page Game 60
paint-all 1
key back
wait-page Gallery 30
)";

// Restart passes through its own confirm page before the painting opens. The single fill after it
// is what the test measures: a picture that kept its three earlier fills would end with four in
// its history, while a cleared one ends with one.
constexpr const char* kRestart = R"(
wait-page Library 60
tap-node NavGallery
wait-page Gallery 30
wait-node LevelItem 30
wait-ms 500
tap-node LevelItem 0
wait-page Continue 30
tap-node ButtonRestart
wait-page RestartConfirm 30
tap-node ButtonConfirm
wait-page Game 60
paint-all 1
key back
wait-page Gallery 30
)";

// Confirming leads back to the gallery with no painting in between. Both tabs are dumped because
// the finished level must survive the deletion of the unfinished one.
constexpr const char* kDelete = R"(
wait-page Library 60
tap-node NavGallery
wait-page Gallery 30
wait-node LevelItem 30
wait-ms 500
tap-node LevelItem 0
wait-page Continue 30
tap-node ButtonDelete
wait-page DeleteConfirm 30
tap-node ButtonConfirm
wait-page Gallery 30
wait-ms 1000
dump-ui deleted-in-progress.json
tap-node TabCompleted
wait-ms 1500
dump-ui deleted-completed.json
)";

// Opens the deleted level from the library and leaves without a fill. Reaching the Game page is
// enough, since the test only counts the package requests this causes.
constexpr const char* kOpenFirstAgain = R"(
wait-page Library 60
wait-node LevelItem 30
wait-ms 1000
tap-node LevelItem 0
wait-page Game 60
key back
wait-page Library 30
)";

// Four finished levels: the two real ones, then each painted again from its result page. The prompt comes as
// the library returns after the fourth, is closed without a star, and does not come again in that run.
constexpr const char* kFinishFour = R"(
wait-page Library 60
wait-node LevelItem 30
wait-ms 1000
tap-node LevelItem 0
wait-page Game 60
paint-all
wait-page Result 60
key back
wait-page Library 30
wait-ms 500
tap-node LevelItem 1
wait-page Game 60
paint-all
wait-page Result 60
key back
wait-page Library 30
wait-ms 500
tap-node LevelItem 0
wait-page Result 60
tap-node ButtonRestart
wait-page RestartConfirm 30
tap-node ButtonConfirm
wait-page Game 60
paint-all
wait-page Result 60
key back
wait-page Library 30
dump-ui before-fourth.json
wait-ms 500
tap-node LevelItem 1
wait-page Result 60
tap-node ButtonRestart
wait-page RestartConfirm 30
tap-node ButtonConfirm
wait-page Game 60
paint-all
wait-page Result 60
key back
wait-page ScoreGuidance 30
tap-node ButtonClose
wait-page Library 30
tap-node LevelItem 0
wait-page Result 60
key back
wait-page Library 30
wait-ms 1500
dump-ui closed.json
)";

// A finished level's result and back: the prompt comes again in a new run, and three stars complete it.
constexpr const char* kRateThree = R"(
wait-page Library 60
wait-node LevelItem 30
wait-ms 1000
tap-node LevelItem 0
wait-page Result 60
key back
wait-page ScoreGuidance 30
tap-node Star 2
wait-page Library 30
wait-ms 3000
)";

// The same walk as the run before it, but the page expected after the result is Library, with no
// ScoreGuidance step. The pause before the dump gives a late prompt time to appear, so that its
// absence means something.
constexpr const char* kAfterRating = R"(
wait-page Library 60
wait-node LevelItem 30
wait-ms 1000
tap-node LevelItem 0
wait-page Result 60
key back
wait-page Library 30
wait-ms 1500
dump-ui rated.json
wait-ms 3000
)";

// The product-analytics records of the event `name`.
std::vector<nlohmann::json> ProductEvents(const std::filesystem::path& contentDir, const std::string& name) {
    std::vector<nlohmann::json> events;
    // Service and name must both match, so an event of the same name sent to another service is
    // passed over. Matching records are moved out, so nothing may read the list after the loop.
    for (auto& event : CollectedEvents(contentDir))
        if (event["service"] == "product-analytics" && event["name"] == name) events.push_back(std::move(event));
    return events;
}

bool PromptOnScreen(const std::string& dumpFile) { return !UiDump(dumpFile).OnScreen("ScoreGuidance").empty(); }

// Every test gets its own directory, content, server and game, so finished levels and ratings from
// one test cannot count in another. Within a test the runs share them and build on each other.
class GalleryJourneyTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the server already points at the content directory when
    // the files are written. They have to be there before the first Play.
    void SetUp() override { content.WriteOffline(); }

    // ASSERT_EQ needs a function that returns void, and on failure it leaves only this helper. The
    // checks that follow a Play call in the test still run then, so read the first failure first.
    void Play(const char* script) {
        const GameEnded played = game.Play(script);
        ASSERT_EQ(0, played.exitCode) << played.output;
    }

    // The gallery is read again on each call, so a history kept from before a run is a snapshot
    // that the next run cannot change.
    std::vector<int> History(const std::string& uuid) const {
        const auto gallery = game.Gallery();
        const auto& save = gallery["LevelDataDict"][uuid]["LevelSave"]["LevelPlaybackIndex"];
        // A value that is not an array counts as an empty history, so a size check fails with a
        // plain number instead of a JSON type error.
        return save.is_array() ? save.get<std::vector<int>>() : std::vector<int>{};
    }

    // The order of these members matters. Each one is built from those above it, and destruction
    // runs backwards: the game goes first, then the server, and the directory last, when nothing
    // uses its files any more.
    hp::test::TempDir dir;
    JourneyContent content{dir.Path() / "content"};
    JourneyServer server{content.Dir()};
    JourneyGame game{dir.Path() / "game", server.Origin(), content};
};

// The order of the runs is fixed, because each starts from what the last one saved: the first
// level's history holds 2 fills, then 3, then 1, and then the level is deleted.
TEST_F(GalleryJourneyTest, PicturesAppearInTheirTabsAndTheContinueDialogContinuesRestartsAndDeletes) {
    const std::string unfinished = content.ForYou()[0];
    const std::string finished = content.ForYou()[1];

    Play(kPaintTwo);
    // Comparing the whole list also proves that the finished level is not among the pictures in
    // progress.
    EXPECT_EQ(Uuids{unfinished}, UiDump(game.File("in-progress.json")).LevelsOnScreen());
    EXPECT_EQ(Uuids{finished}, UiDump(game.File("completed.json")).LevelsOnScreen())
        << "the finished level is in the completed tab only";
    ASSERT_EQ(2u, History(unfinished).size());
    // Taken before the continue run, which adds to the saved history.
    const std::vector<int> earlier = History(unfinished);

    Play(kContinue);
    const std::vector<int> continued = History(unfinished);
    ASSERT_EQ(3u, continued.size()) << "the painting page opened with the earlier fills";
    // The size alone would also fit three new fills. The first two must be the earlier ones, in
    // the same order.
    EXPECT_EQ(earlier, std::vector<int>(continued.begin(), continued.begin() + 2));

    Play(kRestart);
    EXPECT_EQ(1u, History(unfinished).size()) << "the restarted picture started empty";

    Play(kDelete);
    EXPECT_TRUE(UiDump(game.File("deleted-in-progress.json")).LevelsOnScreen().empty());
    EXPECT_EQ(Uuids{finished}, UiDump(game.File("deleted-completed.json")).LevelsOnScreen());
    const auto gallery = game.Gallery();
    EXPECT_EQ(nlohmann::json::array(), gallery["LevelInProgress"]);
    EXPECT_EQ(nlohmann::json::array({finished}), gallery["LevelCompleted"]);
    // Deletion has to clear the level's cached package as well as its gallery entry. Files left
    // here could let the next opening skip the download that the end of this test expects.
    const std::filesystem::path packageDir = game.DataDir() / "Cache" / unfinished;
    for (const char* file : {"detail.json", "complete"})
        EXPECT_FALSE(std::filesystem::exists(packageDir / file)) << file;
    EXPECT_FALSE(std::filesystem::exists(packageDir / (unfinished + "_origin")));
    EXPECT_FALSE(std::filesystem::exists(packageDir / (unfinished + "_region")));

    // Counted after the deletion, so the first download is already in the baseline and exactly one
    // more request must follow.
    const auto downloadsBefore = server.Requests(JourneyContent::PackagePath(unfinished)).size();
    Play(kOpenFirstAgain);
    EXPECT_EQ(downloadsBefore + 1, server.Requests(JourneyContent::PackagePath(unfinished)).size())
        << "a deleted level downloads again";
}

TEST_F(GalleryJourneyTest, TheRatingPromptComesAfterTheFourthFinishedLevelOncePerRunUntilAStarIsChosen) {
    // Points product analytics at the content server's collector, where the test can read the
    // events back. It has to be set before the first Play, because a process receives its
    // environment when it starts.
    game.AddEnvironment("HUEPRINT_PRODUCTANALYTICSHOST=" + Base64(server.Origin() + "/collect/posthog"));
    Play(kFinishFour);
    // Three levels are finished at this point, one short of the prompt.
    EXPECT_FALSE(PromptOnScreen(game.File("before-fourth.json")));
    EXPECT_FALSE(PromptOnScreen(game.File("closed.json"))) << "the prompt comes once per run";

    Play(kRateThree);
    // The previous run ended with a star, so this new run, which would otherwise prompt again,
    // must stay quiet.
    Play(kAfterRating);
    EXPECT_FALSE(PromptOnScreen(game.File("rated.json"))) << "a prompt completed with a star never comes again";

    const auto ratings = ProductEvents(content.Dir(), "display_assistance_rating");
    // Three runs give two ratings: one for the prompt closed in the first run, one for the star in
    // the second, and none from the third.
    ASSERT_EQ(2u, ratings.size());
    std::vector<std::pair<std::string, int>> outcomes;
    for (const auto& event : ratings) {
        const auto& properties = event["event"]["properties"];
        EXPECT_EQ("no", properties["store_operation"]);
        EXPECT_EQ("score_guide", properties["design_preference"]);
        outcomes.emplace_back(properties["click_interaction"].get<std::string>(),
                              properties["score_assignment"].get<int>());
    }
    // Sorting makes the check independent of the order in which the events were collected; "click"
    // sorts before "later". Star 2 in the script is counted from zero, so it gives a score of 3,
    // and closing the prompt gives 0.
    std::sort(outcomes.begin(), outcomes.end());
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"click", 3}, {"later", 0}}), outcomes);
}

}  // namespace
}  // namespace hp::main::test
