#include "app/AppModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>

#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "app/OptimizeSystem.h"
#include "app/ScreenSystem.h"
#include "platform/async/Spawn.h"
#include "support/TestApp.h"

namespace hp::app {
namespace {

using namespace std::chrono_literals;
using async::MakeLocalTime;

// One run of the game: a new bus and AppModel over the same settings database.
struct GameRun {
    explicit GameRun(test::TestApp& app) : bus(std::make_unique<MainBus>(app.Services())) {
        model = &bus->InitModel(std::make_unique<AppModel>(app.build));
        bus->InitModel(std::make_unique<ConfigModel>(app.build));
        bus->InitSystem(std::make_unique<ScreenSystem>());
        bus->InitSystem(std::make_unique<OptimizeSystem>());
    }
    std::unique_ptr<MainBus> bus;
    AppModel* model;
};

class AppModelTest : public ::testing::Test {
protected:
    // Starts a new run at `when`, as a new process would.
    GameRun StartRun(async::LocalTime when) {
        app.driver.clock.SetLocalNow(when);
        app.ReopenSettings();
        return GameRun(app);
    }
    test::TestApp app;
};

TEST_F(AppModelTest, FirstRunIsTrueForTheWholeFirstProcessOnly) {
    auto first = StartRun(MakeLocalTime(2026, 3, 1, 9, 0));
    EXPECT_TRUE(first.model->IsFirstRun());
    EXPECT_TRUE(first.model->IsFirstRun());
    EXPECT_EQ(app.settings->GetInt("IsFirstRun"), 1);

    auto second = StartRun(MakeLocalTime(2026, 3, 1, 10, 0));
    EXPECT_FALSE(second.model->IsFirstRun());
}

TEST_F(AppModelTest, FirstRunOfTheDayFollowsTheLastRunTime) {
    auto install = StartRun(MakeLocalTime(2026, 3, 1, 9, 0));
    EXPECT_FALSE(install.model->IsFirstRunToday()) << "nothing was stored, so the stored time is now";
    install.model->SetLastRunTime(MakeLocalTime(2026, 3, 1, 9, 0));
    install.model->DailyPlayLevelCount.Set(4);
    install.model->DailyClickLevelCount.Set(7);

    auto sameDay = StartRun(MakeLocalTime(2026, 3, 1, 23, 59, 59));
    EXPECT_FALSE(sameDay.model->IsFirstRunToday());
    sameDay.model->SetLastRunTime(MakeLocalTime(2026, 3, 1, 23, 59, 59));

    auto nextDay = StartRun(MakeLocalTime(2026, 3, 2, 0, 0, 1));
    bool initialised = false;
    // Named, because a coroutine lambda's captures live in the lambda object, not in the frame.
    auto waitForInit = [&]() -> async::Task<void> {
        co_await nextDay.model->AsyncInit();
        initialised = true;
    };
    async::Spawn(waitForInit());
    EXPECT_TRUE(nextDay.model->IsFirstRunToday());
    EXPECT_EQ(nextDay.model->DailyPlayLevelCount.Get(), 0);
    EXPECT_EQ(nextDay.model->DailyClickLevelCount.Get(), 0);
    EXPECT_FALSE(initialised) << "AppModel's set-up waits for the main canvas";
    nextDay.model->UpdateCanvasData(1125, 1334, 3, 1.5f, 21.0f);
    EXPECT_TRUE(initialised);
    EXPECT_EQ(nextDay.model->LevelsPerRow, 3);
    nextDay.model->SetLastRunTime(MakeLocalTime(2026, 3, 2, 0, 0, 1));
    EXPECT_TRUE(nextDay.model->IsFirstRunToday()) << "the answer is kept for the whole process";
}

struct DayCase {
    const char* name;
    async::LocalTime installedAt;
    async::LocalTime now;
    int currentDay;
    int naturalDay;
};

class AppModelDays : public AppModelTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(AppModelDays, CountsElapsedAndCalendarDays) {
    const auto& c = GetParam();
    StartRun(c.installedAt).model->FirstRunTime();
    auto later = StartRun(c.now);
    EXPECT_EQ(later.model->CurrentDay(), c.currentDay);
    EXPECT_EQ(later.model->CurrentNaturalDay(), c.naturalDay);
    EXPECT_EQ(later.model->IsFirst24Hours(), c.currentDay == 1);
    EXPECT_EQ(later.model->IsFirst48Hours(), c.currentDay == 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppModelDays,
    ::testing::Values(
        DayCase{"SameMoment", MakeLocalTime(2026, 3, 1, 9, 0), MakeLocalTime(2026, 3, 1, 9, 0), 1, 1},
        DayCase{"InstalledLateLaunchedAfterMidnight", MakeLocalTime(2026, 3, 1, 23, 30),
                MakeLocalTime(2026, 3, 2, 0, 10), 1, 2},
        DayCase{"OneDayAndFiveMinutes", MakeLocalTime(2026, 3, 1, 8, 0), MakeLocalTime(2026, 3, 2, 8, 5), 2, 2},
        DayCase{"JustUnderOneDay", MakeLocalTime(2026, 3, 1, 8, 0), MakeLocalTime(2026, 3, 2, 7, 59, 59), 1, 2},
        DayCase{"AcrossTheNewYear", MakeLocalTime(2025, 12, 31, 22, 0), MakeLocalTime(2026, 1, 1, 9, 0), 1, 2},
        DayCase{"WeeksAcrossTheNewYear", MakeLocalTime(2025, 12, 20, 10, 0), MakeLocalTime(2026, 1, 5, 10, 0), 17, 17},
        DayCase{"OverALeapDay", MakeLocalTime(2028, 2, 28, 12, 0), MakeLocalTime(2028, 3, 1, 12, 0), 3, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppModelTest, StoresTimesInTheSortableForm) {
    auto run = StartRun(MakeLocalTime(2024, 3, 1, 8, 15, 0));
    run.model->FirstRunTime();
    EXPECT_EQ(app.settings->GetString("FirstRunTime"), "2024-03-01T08:15:00");
    EXPECT_EQ(ParseSortableTime("2024-03-01T08:15:00"), MakeLocalTime(2024, 3, 1, 8, 15, 0));
    EXPECT_EQ(ParseSortableTime("2024-02-30T08:15:00"), std::nullopt);
    EXPECT_EQ(ParseSortableTime("yesterday"), std::nullopt);
}

TEST_F(AppModelTest, AnUnreadableStoredTimeStartsOverInsteadOfFailing) {
    app.settings->SetString("FirstRunTime", "not a time");
    auto run = StartRun(MakeLocalTime(2026, 5, 1, 12, 0));
    EXPECT_EQ(run.model->FirstRunTime(), MakeLocalTime(2026, 5, 1, 12, 0));
    EXPECT_EQ(app.settings->GetString("FirstRunTime"), "2026-05-01T12:00:00");
}

TEST_F(AppModelTest, KeepsCountersAcrossRuns) {
    auto first = StartRun(MakeLocalTime(2026, 3, 1, 9, 0));
    EXPECT_EQ(first.model->CurrentPaintAreaCount(), 0);
    first.model->SetCurrentPaintAreaCount(3'000'000'123LL);
    EXPECT_EQ(first.model->CurrentPlayMinutes.Add(1), 1);
    first.model->SetMediaSource("organic");
    first.model->SetMediaSource("campaign");
    first.model->SetIsShowedScoreGuidance(true);

    auto second = StartRun(MakeLocalTime(2026, 3, 1, 10, 0));
    EXPECT_EQ(second.model->CurrentPaintAreaCount(), 3'000'000'123LL);
    EXPECT_EQ(app.settings->GetString("CurrentPaintCount"), "3000000123");
    EXPECT_EQ(second.model->CurrentPlayMinutes.Get(), 1);
    EXPECT_EQ(app.settings->GetString("MediaSource"), "organic") << "the first attribution result stays";
    EXPECT_TRUE(second.model->IsShowedScoreGuidance());
}

TEST_F(AppModelTest, ACounterAtTheLimitOfA32BitIntegerStaysThere) {
    auto run = StartRun(MakeLocalTime(2026, 3, 1, 9, 0));
    constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
    app.settings->SetInt("CurrentFinishLevelCount", kLargest - 1);
    EXPECT_EQ(run.model->CurrentFinishLevelCount.Add(1), kLargest);
    EXPECT_EQ(run.model->CurrentFinishLevelCount.Add(1), kLargest);
    EXPECT_EQ(app.settings->GetInt("CurrentFinishLevelCount"), kLargest) << "what is stored, too";
    app.settings->SetInt("CurrentUseTipsCount", std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(run.model->CurrentUseTipsCount.Add(-1), std::numeric_limits<std::int32_t>::min());
}

TEST_F(AppModelTest, DebugModeFollowsThePackageIdentifier) {
    AppModel::ResetDebugModeForTests();
    EXPECT_FALSE(AppModel::DebugMode()) << "nothing known before the first AppModel";
    app.build.BundleId = "com.hueprint.game.debug";
    GameRun run(app);
    EXPECT_TRUE(AppModel::DebugMode());
    AppModel::SetDebugMode(false);
    EXPECT_FALSE(AppModel::DebugMode());
    AppModel::ResetDebugModeForTests();
}

}  // namespace
}  // namespace hp::app
