#include "analytics/EventTrackSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analytics/EventTracker.h"
#include "analytics/FanOutFixture.h"
#include "analytics/TrackedEventPrinter.h"
#include "app/AppModel.h"
#include "platform/async/Spawn.h"
#include "support/LogCapture.h"

namespace hp::analytics {
namespace {

using namespace std::string_literals;

TEST_F(FanOutTest, AsyncInitConnectsTheTrackerOnlyOnceItRuns) {
    bus = std::make_unique<app::MainBus>(app.Services());
    bus->InitModel(std::make_unique<app::AppModel>(app.build));
    bus->InitModel(std::make_unique<app::KeyModel>(app.build));
    auto& tracking = bus->InitSystem(std::make_unique<EventTrackSystem>(sink));
    auto init = tracking.AsyncInit();
    EventTracker::ShowLibrary();  // the task is lazy: nothing is connected yet

    async::Spawn(std::move(init));
    EventTracker::ShowDaily();

    EXPECT_EQ((std::vector<TrackedEvent>{{"show_dailypage", std::nullopt}}), Recorded(tracking));
}

TEST(EventTrackSystem, KeepsOnlyTheMostRecentEvents) {
    EventTrackSystem system;
    const std::size_t sent = EventTrackSystem::kRecentEventCapacity + 3;
    for (std::size_t i = 0; i < sent; ++i) {
        system.SendTrackEvent("event_" + std::to_string(i), TrackValues{{"i", static_cast<std::int64_t>(i)}});
    }

    const auto& recent = system.RecentEvents();
    ASSERT_EQ(EventTrackSystem::kRecentEventCapacity, recent.size());
    EXPECT_EQ("event_3", recent.front().Name);
    EXPECT_EQ("event_" + std::to_string(sent - 1), recent.back().Name);
    EXPECT_EQ((TrackValues{{"i", std::int64_t{3}}}), recent.front().Values);
}

class EventTrackSystemLog : public ::testing::Test {
protected:
    void SetUp() override { app::AppModel::SetDebugMode(true); }
    void TearDown() override { app::AppModel::ResetDebugModeForTests(); }

    test::LogCapture log;
    EventTrackSystem system;
};

TEST_F(EventTrackSystemLog, EventWithoutValuesLogsItsName) {
    system.SendTrackEvent("show_librarypage", std::nullopt);

    EXPECT_EQ(std::vector<std::string>{"info|[Tracker] show_librarypage"}, log.Lines());
}

TEST_F(EventTrackSystemLog, EventWithValuesLogsOneLinePerEntryInOrder) {
    system.SendTrackEvent("all_kinds", TrackValues{
                                           {"text", "abc"s},
                                           {"long", std::int64_t{1} << 40},
                                           {"double", 0.1},
                                           {"float", 2500.5f},
                                           {"int", std::int32_t{-7}},
                                           {"yes", true},
                                           {"no", false},
                                           {"none", std::monostate{}},
                                       });

    EXPECT_EQ(std::vector<std::string>{"info|[Tracker] all_kinds\n"
                                       " - text : abc\n"
                                       " - long : 1099511627776\n"
                                       " - double : 0.1\n"
                                       " - float : 2500.5\n"
                                       " - int : -7\n"
                                       " - yes : True\n"
                                       " - no : False\n"
                                       " - none : \n"},
              log.Lines());
}

TEST_F(EventTrackSystemLog, OutsideDebugModeNothingIsLoggedButTheEventIsKept) {
    app::AppModel::SetDebugMode(false);
    system.SendTrackEvent("show_dailypage", TrackValues{{"id", "u1"s}});

    EXPECT_EQ(std::vector<std::string>{}, log.Lines());
    EXPECT_EQ(1u, system.RecentEvents().size());
}

}  // namespace
}  // namespace hp::analytics
