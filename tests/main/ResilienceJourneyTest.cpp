// The game against a server that misbehaves: one that is slow and fails a third of its answers still lets a
// level be played to its end, and a server that dies in the middle of a package leaves a part file that the
// loading page's retry resumes once the server is back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "main/support/CuttingRelay.h"
#include "main/support/JourneyContent.h"
#include "main/support/JourneyGame.h"
#include "main/support/JourneyServer.h"
#include "support/TempDir.h"

namespace hp::main::test {
namespace {

using namespace std::chrono_literals;

// A player who taps "retry" whenever a failure offers it.
constexpr const char* kPlayThroughFailures = R"(
auto-tap ButtonRetry
wait-page Library 90
wait-node LevelItem 60
tap-node LevelItem 0
wait-page Game 150
paint-all
wait-page Result 60
)";

// Stops at the failure block until the test has brought the server back (it waits for the screenshot).
constexpr const char* kDownloadCutShort = R"(
wait-page Library 60
wait-node LevelItem 30
tap-node LevelItem 0
wait-page Loading 30
wait-node ButtonRetry 60
wait-ms 500
screenshot failed.png
auto-tap ButtonRetry
wait-page Game 90
tap-node ButtonClose
wait-page Library 30
)";

TEST(ResilienceJourneyTest, ASlowServerThatFailsAThirdOfItsAnswersStillLetsALevelBePlayedToTheEnd) {
    hp::test::TempDir dir;
    JourneyContent content(dir.Path() / "content");
    JourneyServer server(content.Dir(), {.latencyMs = 300, .failRate = 0.3});
    content.WriteOffline();
    JourneyGame game(dir.Path() / "game", server.Origin(), content);

    const GameEnded played = game.Play(kPlayThroughFailures, 240s);
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const auto gallery = game.Gallery();
    EXPECT_EQ(gallery["LevelCompleted"], nlohmann::json::array({JourneyContent::kShapes}));
    EXPECT_EQ(gallery["LevelDataDict"][JourneyContent::kShapes]["LevelSave"]["LevelRate"], 100);
}

TEST(ResilienceJourneyTest, ADownloadCutByTheServersDeathResumesFromItsPartFileOnRetry) {
    hp::test::TempDir dir;
    JourneyContent content(dir.Path() / "content", {.bigLevel = true, .newestOnline = std::nullopt});
    const std::string level = JourneyContent::kBig;
    ASSERT_EQ(content.ForYou().front(), level);
    const auto packageSize = static_cast<long long>(content.PackageSize(level));
    JourneyServer server(content.Dir());
    // Longer than any answer but the package: the server dies a third of the way into it.
    const auto cutAfter = static_cast<std::size_t>(packageSize / 3);
    CuttingRelay relay(server.Port(), cutAfter, [&server] { server.Kill(); });
    const std::string origin = "https://127.0.0.1:" + std::to_string(relay.Port());
    content.WriteOffline();
    JourneyGame game(dir.Path() / "game", origin, content);

    auto running = game.Start(kDownloadCutShort);
    ASSERT_TRUE(game.WaitForFile(game.File("failed.png"), 90s)) << running->Output();
    EXPECT_TRUE(relay.HasCut());
    const auto part = game.DataDir() / "DTemp" / (level + "download");
    ASSERT_TRUE(std::filesystem::exists(part));
    const auto kept = static_cast<long long>(std::filesystem::file_size(part));
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, packageSize);

    server.Restart();
    ASSERT_TRUE(running->WaitForExit(120s)) << running->Output();
    ASSERT_EQ(running->ExitCode(), 0) << running->Output();
    // The retry asked for the rest only, and the level opened from the joined bytes.
    const auto downloads = server.Requests(JourneyContent::PackagePath(level));
    ASSERT_FALSE(downloads.empty());
    EXPECT_EQ(downloads.back().status, 206);
    EXPECT_EQ(downloads.back().bytes, packageSize - kept);
}

}  // namespace
}  // namespace hp::main::test
