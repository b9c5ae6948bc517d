// Push messages reaching the real game headless: the game subscribes to its token's stream on the content
// server 3 s after it starts, and `hueprint-content push` sends deep links to that token while it runs.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "main/support/ChildProcess.h"
#include "main/support/JourneyContent.h"
#include "main/support/JourneyGame.h"
#include "main/support/JourneyServer.h"
#include "main/support/UiDump.h"
#include "support/TempDir.h"

namespace hp::main::test {
namespace {

using namespace std::chrono_literals;

class PushJourneyTest : public ::testing::Test {
protected:
    PushJourneyTest() {
        content.WriteOffline();
        game.AddEnvironment("HUEPRINT_PUSHURL=" + server.Origin());
    }

    // The token of the game's stream, from the server's access log: "GET /<token>/json?since=...".
    std::string WaitForSubscription(std::chrono::seconds limit = 30s) {
        static const std::regex stream("^/([A-Za-z0-9_-]+)/json\\?since=");
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto& line : server.AccessLog()) {
                std::smatch match;
                if (std::regex_search(line.target, match, stream)) return match[1];
            }
            std::this_thread::sleep_for(100ms);
        }
        return "";
    }

    void Push(const std::string& token, const std::string& action, const std::string& detail) {
        const std::vector<std::string> command = {BuildProgram("hueprint-content"), "push", "--server", server.Origin(),
                                                  "--token", token, "--action", action, "--detail", detail,
                                                  "--ca-bundle", content.CaBundle().string()};
        ASSERT_EQ(0, RunToEnd(command, dir.Path() / "push.log", 30s)) << ReadAll(dir.Path() / "push.log");
    }

    static std::string ReadAll(const std::filesystem::path& file) {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Starts `script`, whose first dump-ui writes started.json, and answers the game's token once it has
    // subscribed and the script has got there.
    std::string StartAndSubscribe(const std::string& script, std::unique_ptr<ChildProcess>& running) {
        std::filesystem::remove(game.File("started.json"));
        running = game.Start(script);
        if (!game.WaitForFile(game.File("started.json"), 120s)) return "";
        return WaitForSubscription();
    }

    hp::test::TempDir dir;
    JourneyContent content{dir.Path() / "content"};
    JourneyServer server{content.Dir()};
    JourneyGame game{dir.Path() / "game", server.Origin(), content};
};

TEST_F(PushJourneyTest, ADailyPageLinkRightAfterTheStartOpensTheDailyPageAndTenSecondsLaterNothing) {
    std::unique_ptr<ChildProcess> running;
    const std::string token = StartAndSubscribe(R"(
wait-page Library 60
dump-ui started.json
wait-page Daily 20
)",
                                                running);
    ASSERT_FALSE(token.empty()) << running->Output();
    Push(token, "page", "daily");
    ASSERT_TRUE(running->WaitForExit(60s));
    EXPECT_EQ(0, running->ExitCode()) << running->Output();

    const std::string late = StartAndSubscribe(R"(
wait-page Library 60
dump-ui started.json
wait-ms 15000
wait-page Library 5
)",
                                               running);
    EXPECT_EQ(token, late) << "one token per installation";
    std::this_thread::sleep_for(10s);
    Push(token, "page", "daily");
    ASSERT_TRUE(running->WaitForExit(60s));
    EXPECT_EQ(0, running->ExitCode()) << "the library stays: " << running->Output();
    EXPECT_NE(std::string::npos, running->Output().find("push: message")) << "the link did arrive";
}

TEST_F(PushJourneyTest, ALevelLinkOpensThatLevelThroughTheLoadingPage) {
    std::unique_ptr<ChildProcess> running;
    const std::string level = JourneyContent::kRings;
    const std::string token = StartAndSubscribe(R"(
wait-page Library 60
dump-ui started.json
wait-page Game 60
)",
                                                running);
    ASSERT_FALSE(token.empty()) << running->Output();
    Push(token, "level", level);
    ASSERT_TRUE(running->WaitForExit(90s));
    EXPECT_EQ(0, running->ExitCode()) << running->Output();
    const auto details = server.Requests("/api/client/LVL/");
    ASSERT_EQ(1u, details.size()) << "the level detail is asked for";
    EXPECT_NE(std::string::npos, details[0].target.find(level)) << details[0].target;
    EXPECT_FALSE(server.Requests(JourneyContent::PackagePath(level)).empty()) << "the package of " << level;
    for (const auto& other : content.ForYou()) {
        if (other == level) continue;
        EXPECT_TRUE(server.Requests(JourneyContent::PackagePath(other)).empty()) << other;
    }
}

// The link is sent once the library shows its tiles: one that comes while the library still settles on its
// first category can be overridden by that first snap.
TEST_F(PushJourneyTest, ACategoryLinkSelectsThatTabInTheLibrary) {
    std::unique_ptr<ChildProcess> running;
    const std::string token = StartAndSubscribe(R"(
wait-page Library 60
wait-node LevelItem 30
dump-ui started.json
wait-ms 3000
wait-page Library 5
dump-ui after.json
)",
                                                running);
    ASSERT_FALSE(token.empty()) << running->Output();
    EXPECT_EQ(JourneyContent::kForYou, UiDump(game.File("started.json")).SelectedTab());
    Push(token, "category", "patterns");
    ASSERT_TRUE(running->WaitForExit(60s));
    EXPECT_EQ(0, running->ExitCode()) << running->Output();
    EXPECT_EQ("Patterns", UiDump(game.File("after.json")).SelectedTab());
}

// Links sent while the game is closed arrive together at its next start: those to what does not exist are
// dropped, and the good one after them is still followed.
TEST_F(PushJourneyTest, BadLinksKeptForTheNextStartChangeNothingAndTheGoodOneAfterThemIsFollowed) {
    std::unique_ptr<ChildProcess> running;
    const std::string token = StartAndSubscribe(R"(
wait-page Library 60
dump-ui started.json
wait-ms 1000
)",
                                                running);
    ASSERT_FALSE(token.empty()) << running->Output();
    ASSERT_TRUE(running->WaitForExit(60s));

    Push(token, "level", "lvl-missing");
    Push(token, "level", "lvl-shapes&paint_stamp=lvl-rings");
    Push(token, "category", "no-such-category");
    Push(token, "web", "file:///etc/passwd");
    Push(token, "page", "myArt");
    const GameEnded next = game.Play(R"(
wait-page Gallery 60
)");
    EXPECT_EQ(0, next.exitCode) << next.output;
    const auto details = server.Requests("/api/client/LVL/");
    ASSERT_FALSE(details.empty());
    for (const auto& request : details) {
        EXPECT_NE(std::string::npos, request.target.find("lvl-missing")) << "only a uuid that can be one is asked for";
        EXPECT_EQ(404, request.status) << request.target;
    }
    for (const auto& level : content.ForYou())
        EXPECT_TRUE(server.Requests(JourneyContent::PackagePath(level)).empty()) << "no level opened: " << level;
}

}  // namespace
}  // namespace hp::main::test
