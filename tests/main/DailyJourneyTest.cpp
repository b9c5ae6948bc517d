// The daily calendar in the real game: against the real content server, whose levels went online one a day up
// to today — today's picture across the page with its day, the month before under its header, progress made
// from the daily page on the daily tile and on the library's tile of the same level; and a first launch with
// no server at all, which shows the calendar the offline content brought.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "main/support/JourneyContent.h"
#include "main/support/JourneyGame.h"
#include "main/support/JourneyServer.h"
#include "main/support/UiDump.h"
#include "support/TempDir.h"

namespace hp::main::test {
namespace {

// The local calendar day now; the game takes local time as if it were UTC, and so do the online times.
std::chrono::year_month_day LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::year{local.tm_year + 1900} / std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
           std::chrono::day{static_cast<unsigned>(local.tm_mday)};
}

std::int64_t StartOf(std::chrono::year_month_day day) {
    using namespace std::chrono;
    return duration_cast<seconds>(sys_days{day}.time_since_epoch()).count();
}

// The header of the month before `today`'s, as the English table names it.
std::string PreviousMonthHeader(std::chrono::year_month_day today) {
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    const auto month = static_cast<unsigned>(today.month());
    const int year = static_cast<int>(today.year()) - (month == 1 ? 1 : 0);
    std::string header = kMonths[month == 1 ? 11 : month - 2];
    if (year != static_cast<int>(today.year())) header += " - " + std::to_string(year);
    return header;
}

constexpr int kScrollSteps = 10;

// Slow drags of a finger moving up, so that each moves the calendar towards its end by less than a screen
// and a header cannot slip by unseen.
std::string CalendarScript() {
    std::string script = R"(
wait-page Library 60
wait-node LevelItem 30
tap-node NavDaily
wait-page Daily 30
wait-node DayBadge 30
wait-ms 1500
dump-ui daily.json
)";
    for (int i = 0; i < kScrollSteps; ++i)
        script += "drag 375 400 375 700 1000\nwait-ms 800\ndump-ui month-" + std::to_string(i) + ".json\n";
    // Back to the top with quick swipes of a finger moving down.
    for (int i = 0; i < kScrollSteps; ++i) script += "drag 375 1100 375 300 150\nwait-ms 200\n";
    script += R"(
wait-ms 2000
dump-ui back.json
tap-node LevelItem 0
wait-page Game 60
paint-all 3
key back
wait-page Daily 30
wait-ms 1500
dump-ui painted.json
tap-node NavLibrary
wait-page Library 30
wait-ms 1500
dump-ui library.json
)";
    return script;
}

constexpr const char* kOfflineCalendar = R"(
wait-page Library 60
tap-node NavDaily
wait-page Daily 30
wait-node DayBadge 30
wait-ms 1000
dump-ui daily.json
)";

TEST(DailyJourneyTest, TodaysPictureLeadsTheCalendarAndItsProgressShowsOnTheDailyAndTheLibraryTile) {
    const auto today = LocalToday();
    hp::test::TempDir dir;
    JourneyContent content{dir.Path() / "content", {.bigLevel = false, .newestOnline = StartOf(today)}};
    content.WriteOffline();
    JourneyServer server{content.Dir()};
    JourneyGame game{dir.Path() / "game", server.Origin(), content};
    const std::string level = JourneyContent::kShapes;
    ASSERT_EQ(content.ForYou().front(), level);

    const GameEnded played = game.Play(CalendarScript());
    ASSERT_EQ(played.exitCode, 0) << played.output;

    const UiDump daily(game.File("daily.json"));
    ASSERT_FALSE(daily.LevelsOnScreen().empty());
    EXPECT_EQ(daily.LevelsOnScreen().front(), level) << "today's level comes first";
    const auto* todayTile = daily.TileOf(level);
    ASSERT_NE(todayTile, nullptr);
    const double width = (*todayTile)["rect"][2].get<double>();
    EXPECT_GT(width, 0.9 * JourneyGame::kWidth) << "today's tile spans the page";
    const auto* badge = UiDump::Find(*todayTile, "DayBadge");
    ASSERT_NE(badge, nullptr) << todayTile->dump(1);
    EXPECT_EQ(UiDump::TextIn(*badge), std::to_string(static_cast<unsigned>(today.day())));
    const auto* yesterday = daily.TileOf(JourneyContent::kRings);
    ASSERT_NE(yesterday, nullptr);
    EXPECT_LT((*yesterday)["rect"][2].get<double>(), 0.5 * JourneyGame::kWidth) << "the other tiles share rows";

    const std::string previous = PreviousMonthHeader(today);
    std::vector<std::string> dumps{"daily.json"};
    for (int i = 0; i < kScrollSteps; ++i) dumps.push_back("month-" + std::to_string(i) + ".json");
    std::vector<std::string> headers;
    for (const auto& file : dumps) {
        const UiDump dump(game.File(file));
        for (const auto* header : dump.OnScreen("MonthHeader")) headers.push_back(UiDump::TextIn(*header));
    }
    EXPECT_NE(std::find(headers.begin(), headers.end(), previous), headers.end())
        << "headers seen: " << nlohmann::json(headers) << ", looked for " << previous;

    EXPECT_EQ(UiDump(game.File("back.json")).LevelsOnScreen().front(), level);
    const UiDump painted(game.File("painted.json"));
    const auto* dailyTile = painted.TileOf(level);
    ASSERT_NE(dailyTile, nullptr) << "tiles: " << nlohmann::json(painted.LevelsOnScreen());
    EXPECT_TRUE(UiDump::Has(*dailyTile, "Rate")) << dailyTile->dump(1);
    const UiDump library(game.File("library.json"));
    const auto* libraryTile = library.TileOf(level);
    ASSERT_NE(libraryTile, nullptr) << "tiles: " << nlohmann::json(library.LevelsOnScreen());
    EXPECT_TRUE(UiDump::Has(*libraryTile, "Rate")) << libraryTile->dump(1);
    EXPECT_EQ(UiDump::TextIn(*UiDump::Find(*libraryTile, "Rate")), UiDump::TextIn(*UiDump::Find(*dailyTile, "Rate")));

    // The calendar was refreshed from the server, though the offline content had brought one.
    EXPECT_FALSE(server.Requests(JourneyContent::DailyPageRequest()).empty());
}

TEST(DailyJourneyTest, AFirstLaunchWithoutAServerShowsTheOfflineCalendar) {
    hp::test::TempDir dir;
    JourneyContent content{dir.Path() / "content"};
    content.WriteOffline();
    // Nothing listens there.
    JourneyGame game{dir.Path() / "game", "https://127.0.0.1:9", content};

    const GameEnded played = game.Play(kOfflineCalendar);
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const UiDump daily(game.File("daily.json"));
    ASSERT_FALSE(daily.LevelsOnScreen().empty());
    EXPECT_EQ(daily.LevelsOnScreen().front(), JourneyContent::kShapes);
    const auto* badge = UiDump::Find(*daily.TileOf(JourneyContent::kShapes), "DayBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(UiDump::TextIn(*badge), "3") << "the newest level went online on February 3";
}

}  // namespace
}  // namespace hp::main::test
