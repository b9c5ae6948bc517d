/*
 * Sends activity events over a bus, then checks the counters in the app model and the names and
 * order of the tracked events. The fixture makes each run from two buses in turn: one at the
 * install time and one at a later time on the test clock, which the test then uses. StartRun must
 * come first in a fixture test, because the bus, model and tracker pointers are null until then.
 * The last test does without the fixture and exercises the static EventTracker after its system is
 * detached.
 */
#include "analytics/ActivityListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "analytics/ActivityEvents.h"
#include "analytics/EventTrackSystem.h"
#include "analytics/EventTracker.h"
#include "app/AppModel.h"
#include "app/MainBus.h"
#include "platform/async/Spawn.h"
#include "support/LogCapture.h"
#include "support/TestApp.h"

namespace hp::analytics {
namespace {

using async::MakeLocalTime;

class ActivityListenerTest : public ::testing::Test {
protected:
    // A run of the game `hoursSinceInstall` after the first one.
    void StartRun(int hoursSinceInstall) {
        const auto installed = MakeLocalTime(2026, 3, 1, 8, 0);
        app.driver.clock.SetLocalNow(installed);
        // The result is dropped: the call is made while the clock stands at the install time, so
        // that the next bus finds its first run `hoursSinceInstall` in the past.
        NewBus().FirstRunTime();
        app.driver.clock.SetLocalNow(installed + std::chrono::hours(hoursSinceInstall));
        appModel = &NewBus();
        tracker = &bus->InitSystem(std::make_unique<EventTrackSystem>());
        // The queued start-up tasks are dropped; the tracker's own AsyncInit is spawned directly
        // once the hooks have run.
        bus->AsyncInitTasks().clear();
        bus->RunFrameworkInitHooks();
        async::Spawn(tracker->AsyncInit());
    }

    app::AppModel& NewBus() {
        // The tracker belongs to the old bus, so its pointer is cleared before that bus goes. The
        // old bus is destroyed before the settings are reopened, and the new one is built only
        // afterwards.
        tracker = nullptr;
        bus.reset();
        app.ReopenSettings();
        bus = std::make_unique<app::MainBus>(app.Services());
        return bus->InitModel(std::make_unique<app::AppModel>(app.build));
    }

    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& event : tracker->RecentEvents()) names.push_back(event.Name);
        return names;
    }

    static ComEventLevelTileTapped Tap(bool onDailyPage) {
        ComEventLevelTileTapped tap;
        tap.Uuid = "lvl";
        tap.PageName = onDailyPage ? "Daily" : "Library";
        tap.OnDailyPage = onDailyPage;
        return tap;
    }

    // Declared before the bus, so it is destroyed after it; the bus is built on its services.
    test::TestApp app;
    std::unique_ptr<app::MainBus> bus;
    app::AppModel* appModel = nullptr;
    EventTrackSystem* tracker = nullptr;
};

TEST_F(ActivityListenerTest, TapsCountOnceEachAndOnlyDailyTilesCountAsDailyClicks) {
    StartRun(1);
    bus->SendEvent(Tap(false));
    bus->SendEvent(Tap(true));
    bus->SendEvent(Tap(true));

    EXPECT_EQ(appModel->DailyClickLevelCount.Get(), 3);
    EXPECT_EQ(appModel->CurrentClickLevelCount.Get(), 3);
    EXPECT_EQ(appModel->CurrentDailyClickCount.Get(), 2);
    // Each tap gives a numbered life event and a gallery event. The second tap is the first daily
    // one, so it alone adds the day-one event; the third, also daily, does not repeat it.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"click_img_life_1", "click_img_gallery", "click_img_life_2",
                                                      "click_img_gallery", "day1_daily_1img_click", "click_img_life_3",
                                                      "click_img_gallery"}));
}

struct DayOneCase {
    const char* name;
    int hoursSinceInstall;
    int times;
    // Expected count of each day-one name, not of the three together.
    int dayOneEvents;
};

class ActivityListenerDayOne : public ActivityListenerTest, public ::testing::WithParamInterface<DayOneCase> {};

// The same rule for each action: the first time counts, and only in the first 24 hours.
TEST_P(ActivityListenerDayOne, ReportsOnlyTheFirstActionOfTheFirstDay) {
    const DayOneCase& c = GetParam();
    StartRun(c.hoursSinceInstall);
    for (int i = 0; i < c.times; ++i) {
        bus->SendEvent(Tap(true));
        bus->SendEvent(ComEventReplayWatched{6000, 100});
        bus->SendEvent(ComEventResultSharedOrSaved{});
    }

    const auto names = EventNames();
    for (const char* dayOne : {"day1_daily_1img_click", "day1_1anim_view", "day1_1img_share"}) {
        EXPECT_EQ(std::count(names.begin(), names.end(), dayOne), c.dayOneEvents) << dayOne;
    }
    // The counters have no first-day limit: three rounds at hour 2 give 3 here but one event per
    // name, and one round at hour 30 gives 1 here but no event.
    EXPECT_EQ(appModel->CurrentReplayCount.Get(), c.times);
    EXPECT_EQ(appModel->CurrentShareAndSaveCount.Get(), c.times);
}

INSTANTIATE_TEST_SUITE_P(Cases, ActivityListenerDayOne,
                         ::testing::Values(DayOneCase{"FirstTimeOnDayOne", 2, 1, 1},
                                           DayOneCase{"RepeatedOnDayOne", 2, 3, 1},
                                           DayOneCase{"FirstTimeOnDayTwo", 30, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EventTrackerDrops, WarnsOnceWhileNoSystemIsConnected) {
    app::AppModel::SetDebugMode(true);
    test::LogCapture log;
    EventTrackSystem system;
    EventTracker::Init(&system);
    EventTracker::Detach(&system);

    EventTracker::ShowLibrary();
    EventTracker::ShowDaily();

    // Two calls are dropped but only the first is logged. This must be an ASSERT, since the next
    // line reads the first entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("show_librarypage"), std::string::npos) << log.Lines()[0];
    app::AppModel::ResetDebugModeForTests();
}

}  // namespace
}  // namespace hp::analytics
