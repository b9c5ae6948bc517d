#include "analytics/EventTracker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "analytics/EventTrackSystem.h"
#include "analytics/TrackedEventPrinter.h"

namespace hp::analytics {
namespace {

using namespace std::string_literals;

TrackedEvent Named(std::string name) { return {std::move(name), std::nullopt}; }
TrackedEvent With(std::string name, TrackValues values) { return {std::move(name), std::move(values)}; }

// Runs `send` against a fresh connected system and returns what reached it.
std::vector<TrackedEvent> Capture(const std::function<void()>& send) {
    EventTrackSystem system;
    EventTracker::Init(&system);
    send();
    EventTracker::Init(nullptr);
    return Recorded(system);
}

struct CatalogueCase {
    std::string label;
    std::function<void()> send;
    std::vector<TrackedEvent> expected;
};

TEST(EventTrackerCatalogue, EveryOperationSendsItsNameKeysAndValueTypes) {
    const std::vector<CatalogueCase> cases = {
        // Launch and navigation
        {"AppSplashShow", [] { EventTracker::AppSplashShow(); }, {Named("app_start_loading")}},
        {"SdkInitSuccess", [] { EventTracker::SdkInitSuccess(); }, {Named("app_sdk_comp")}},
        {"LaunchAppFirst",
         [] { EventTracker::LaunchAppFirst(0, 9500, 320, 9500); },
         {With("first_load_app", {{"readiness_timeframe", 0},
                                  {"welcome_screen_duration", 9500},
                                  {"inquiry_duration", 320},
                                  {"overall_duration", 9500}})}},
        {"LaunchApp",
         [] { EventTracker::LaunchApp(0, 8000, 8000); },
         {With("open_load_app",
               {{"readiness_timeframe", 0}, {"welcome_screen_duration", 8000}, {"overall_duration", 8000}})}},
        {"LaunchApp reports no readiness time and the intro time as the total",
         [] { EventTracker::LaunchApp(7, 8000, 9000); },
         {With("open_load_app",
               {{"readiness_timeframe", 0}, {"welcome_screen_duration", 8000}, {"overall_duration", 8000}})}},
        {"LaunchAppDaily", [] { EventTracker::LaunchAppDaily(7); }, {Named("ret_7d")}},
        {"ShowMainPage", [] { EventTracker::ShowMainPage(); }, {Named("display_homepage")}},
        {"NetworkLaunchApp",
         [] { EventTracker::NetworkLaunchApp("wifi"); },
         {With("network_status_app", {{"online_connectivity", "wifi"s}})}},
        {"LaunchApiFailed",
         [] { EventTracker::LaunchApiFailed("timeout: no answer", "no_signal"); },
         {With("first_load_app_fail", {{"cause", "timeout: no answer"s}, {"online_connectivity", "no_signal"s}})}},
        {"ShowLibrary", [] { EventTracker::ShowLibrary(); }, {Named("show_librarypage")}},
        {"ShowDaily", [] { EventTracker::ShowDaily(); }, {Named("show_dailypage")}},
        {"ShowMyPainting", [] { EventTracker::ShowMyPainting(); }, {Named("show_mypainting")}},
        {"ShowSettingPage", [] { EventTracker::ShowSettingPage(); }, {Named("display_settingpage")}},
        {"ModifySetting",
         [] { EventTracker::ModifySetting("AutoSwitch", "close"); },
         {With("modify_settingspage", {{"btn", "AutoSwitch"s}, {"status", "close"s}})}},
        {"ShowHighlightSetting",
         [] { EventTracker::ShowHighlightSetting("2"); },
         {With("display_highlightpage", {{"style", "2"s}})}},
        {"ShowScoreGuidance",
         [] { EventTracker::ShowScoreGuidance("click", "yes", 5, "score_guide"); },
         {With("display_assistance_rating", {{"click_interaction", "click"s},
                                             {"store_operation", "yes"s},
                                             {"score_assignment", 5},
                                             {"design_preference", "score_guide"s}})}},

        // Level lists and level opening
        {"ShowLevelItem sends the place as text",
         [] { EventTracker::ShowLevelItem("u1", "Library", 3, "animals,flowers", "animals", "Free"); },
         {With("display_img_gallery", {{"id", "u1"s},
                                       {"cause", "Library"s},
                                       {"place", "3"s},
                                       {"complete_category_kind", "animals,flowers"s},
                                       {"arrangement_method", "animals"s},
                                       {"particular_kind", "Free"s}})}},
        {"ClickLevel", [] { EventTracker::ClickLevel("u1", 2); }, {With("click_img_life_2", {{"id", "u1"s}})}},
        {"ClickLevelDetail sends the place as text and img_num as an integer",
         [] { EventTracker::ClickLevelDetail("u1", "Daily", 0, "daily", "Daily", "Vip", 3); },
         {With("click_img_gallery", {{"id", "u1"s},
                                     {"cause", "Daily"s},
                                     {"place", "0"s},
                                     {"complete_category_kind", "daily"s},
                                     {"arrangement_method", "Daily"s},
                                     {"particular_kind", "Vip"s},
                                     {"img_num", 3}})}},
        {"ClickDailyFirst24Hours", [] { EventTracker::ClickDailyFirst24Hours(); }, {Named("day1_daily_1img_click")}},
        {"ShowLoading", [] { EventTracker::ShowLoading(); }, {Named("start_loading_img")}},
        {"LoadLevelFirst",
         [] { EventTracker::LoadLevelFirst(120, 30, 15, 165); },
         {With("first_start_load_img", {{"readiness_timeframe", 120},
                                        {"decompression_duration", 30},
                                        {"analysis_duration", 15},
                                        {"overall_duration", 165}})}},
        {"LoadedLevel",
         [] { EventTracker::LoadedLevel(840, "u1"); },
         {With("load_gallery_img", {{"overall_duration", 840}, {"sorts", "u1"s}})}},
        {"StartGamingFailed",
         [] { EventTracker::StartGamingFailed("u1", "network error", "4g"); },
         {With("fail_img_entry", {{"id", "u1"s}, {"cause", "network error"s}, {"online_connectivity", "4g"s}})}},
        {"StartOrFinishGaming start",
         [] { EventTracker::StartOrFinishGaming("u1", 2, "Daily", 5, "daily", "Daily", "2024-03-05", false); },
         {With("enter_img_load", {{"id", "u1"s},
                                  {"numerical_quantity", 2},
                                  {"data_details", "Daily"s},
                                  {"geographical_position", "5"s},
                                  {"sort_all_sections", "daily"s},
                                  {"sorting_process", "Daily"s},
                                  {"internet_activity_duration", "2024-03-05"s}})}},
        {"StartOrFinishGaming from a push deep link",
         [] { EventTracker::StartOrFinishGaming("u2", 1, "Library", -1, "animals", "deep link", "2023-12-31", true); },
         {With("img_completion_success", {{"id", "u2"s},
                                          {"numerical_quantity", 1},
                                          {"data_details", "Library"s},
                                          {"geographical_position", "-1"s},
                                          {"sort_all_sections", "animals"s},
                                          {"sorting_process", "deep link"s},
                                          {"internet_activity_duration", "2023-12-31"s}})}},
        {"EnterLevelDetail",
         [] { EventTracker::EnterLevelDetail("u1", "My", 4, "animals", "my", 6); },
         {With("enter_img_colorpage", {{"id", "u1"s},
                                       {"cause", "My"s},
                                       {"place", "4"s},
                                       {"complete_category_kind", "animals"s},
                                       {"arrangement_method", "my"s},
                                       {"img_num", 6}})}},
        {"NetworkStartGaming",
         [] { EventTracker::NetworkStartGaming("other"); },
         {With("network_status_level", {{"online_connectivity", "other"s}})}},

        // Painting and completion
        {"PaintAreas",
         [] { EventTracker::PaintAreas("u1", 1); },
         {With("registration_complete_img_1", {{"id", "u1"s}})}},
        {"UseItems",
         [] { EventTracker::UseItems("1hint"); },
         {With("use_proper", {{"information_content", "1hint"s}})}},
        {"UseItemsFirst24Hours", [] { EventTracker::UseItemsFirst24Hours(6); }, {Named("day1_6props")}},
        {"LeaveOrIntoResult",
         [] { EventTracker::LeaveOrIntoResult("u1", 95, 2, 100, -40, 300000); },
         {With("dur_color", {{"id", "u1"s},
                             {"hue_timeframe", 95},
                             {"hint_usage", 2},
                             {"expertise_progress", 100},
                             {"development_change", -40},
                             {"overall_time_spent", 300000}})}},
        {"FinishLevel", [] { EventTracker::FinishLevel("u1", 4); }, {With("completion_img_life_4", {{"id", "u1"s}})}},
        {"FinishLevelDetail",
         [] { EventTracker::FinishLevelDetail("u1", 300, 2); },
         {With("img_finish", {{"id", "u1"s}, {"overall_time_spent", 300}, {"img_num", 2}})}},
        {"FinishLevelFirst24Hours at 3 adds the three-level milestone",
         [] { EventTracker::FinishLevelFirst24Hours(3); },
         {Named("day1_finish_3img"), Named("finish_3img_24h_act")}},
        {"Finish3LevelFirst24Hours", [] { EventTracker::Finish3LevelFirst24Hours(); }, {Named("finish_3img_24h_act")}},
        {"FinishLevel48Hours", [] { EventTracker::FinishLevel48Hours(7); }, {Named("day2_cum_finish_7img")}},
        {"FinishLevelFirst72Hours", [] { EventTracker::FinishLevelFirst72Hours(8); }, {Named("finish_8img_72h_act")}},

        // Result page
        {"ResultShowReplay sends the time as a float",
         [] { EventTracker::ResultShowReplay(2500.5f, 50); },
         {With("display_video", {{"time", 2500.5f}, {"prog", 50}})}},
        {"WatchReplayFirst24Hours", [] { EventTracker::WatchReplayFirst24Hours(); }, {Named("day1_1anim_view")}},
        {"ResultClickDownload",
         [] { EventTracker::ResultClickDownload("u1", "Daily"); },
         {With("download_img", {{"id", "u1"s}, {"reason_investigation", "Daily"s}})}},
        {"ResultClickShare",
         [] { EventTracker::ResultClickShare("u1", "My"); },
         {With("share_img", {{"id", "u1"s}, {"reason_investigation", "My"s}})}},
        {"ShareDownloadLikeFirst24Hours",
         [] { EventTracker::ShareDownloadLikeFirst24Hours(); },
         {Named("day1_1img_share")}},
        {"ResultClickRestart",
         [] { EventTracker::ResultClickRestart("u1", "Library"); },
         {With("retry_img", {{"id", "u1"s}, {"reason_investigation", "Library"s}})}},
        {"ResultClickDelete",
         [] { EventTracker::ResultClickDelete("u1", "Library"); },
         {With("delete_img", {{"id", "u1"s}, {"reason_investigation", "Library"s}})}},
        {"ResultClickBack",
         [] { EventTracker::ResultClickBack("u1", "animals,flowers"); },
         {With("return_img", {{"id", "u1"s}, {"all_sorts", "animals,flowers"s}})}},

        // Time in the app
        {"OnlineTimeFirst24Hours at 20 adds the new-user milestone",
         [] { EventTracker::OnlineTimeFirst24Hours(20); },
         {Named("day1_time_20m"), Named("dur_20min_24h_act")}},
        {"NewUserOnline20min", [] { EventTracker::NewUserOnline20min(); }, {Named("dur_20min_24h_act")}},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.expected, Capture(c.send));
    }
}

struct CountedCase {
    std::string operation;
    std::function<void(std::int32_t)> send;
    std::map<std::int32_t, std::vector<std::string>> namesByCount;  // every other count sends nothing
};

std::vector<std::string> Names(const std::vector<TrackedEvent>& events) {
    std::vector<std::string> names;
    for (const auto& event : events) names.push_back(event.Name);
    return names;
}

TEST(EventTrackerCatalogue, NumberedAndMilestoneEventsExistOnlyForTheirCounts) {
    const std::vector<CountedCase> cases = {
        {"ClickLevel",
         [](std::int32_t n) { EventTracker::ClickLevel("u1", n); },
         {{1, {"click_img_life_1"}}, {2, {"click_img_life_2"}}, {3, {"click_img_life_3"}}, {4, {"click_img_life_4"}}}},
        {"FinishLevel",
         [](std::int32_t n) { EventTracker::FinishLevel("u1", n); },
         {{1, {"completion_img_life_1"}},
          {2, {"completion_img_life_2"}},
          {3, {"completion_img_life_3"}},
          {4, {"completion_img_life_4"}}}},
        {"PaintAreas",
         [](std::int32_t n) { EventTracker::PaintAreas("u1", n); },
         {{1, {"registration_complete_img_1"}}, {2, {"registration_complete_img_2"}}}},
        {"UseItemsFirst24Hours",
         [](std::int32_t n) { EventTracker::UseItemsFirst24Hours(n); },
         {{2, {"day1_2props"}}, {3, {"day1_3props"}}, {6, {"day1_6props"}}}},
        {"FinishLevelFirst24Hours",
         [](std::int32_t n) { EventTracker::FinishLevelFirst24Hours(n); },
         {{1, {"day1_finish_1img"}},
          {2, {"day1_finish_2img"}},
          {3, {"day1_finish_3img", "finish_3img_24h_act"}},
          {4, {"day1_finish_4img"}},
          {5, {"day1_finish_5img"}},
          {7, {"day1_finish_7img"}},
          {10, {"day1_finish_10img"}}}},
        {"FinishLevel48Hours",
         [](std::int32_t n) { EventTracker::FinishLevel48Hours(n); },
         {{5, {"day2_cum_finish_5img"}}, {7, {"day2_cum_finish_7img"}}}},
        {"FinishLevelFirst72Hours",
         [](std::int32_t n) { EventTracker::FinishLevelFirst72Hours(n); },
         {{8, {"finish_8img_72h_act"}}}},
        {"OnlineTimeFirst24Hours",
         [](std::int32_t n) { EventTracker::OnlineTimeFirst24Hours(n); },
         {{20, {"day1_time_20m", "dur_20min_24h_act"}}, {25, {"day1_time_25m"}}, {30, {"day1_time_30m"}}}},
        {"LaunchAppDaily",
         [](std::int32_t n) { EventTracker::LaunchAppDaily(n); },
         {{2, {"ret_2d"}}, {3, {"ret_3d"}}, {4, {"ret_4d"}}, {7, {"ret_7d"}}, {14, {"ret_14d"}}, {30, {"ret_30d"}}}},
    };

    for (const auto& c : cases) {
        for (std::int32_t count = -1; count <= 40; ++count) {
            SCOPED_TRACE(c.operation + "(" + std::to_string(count) + ")");
            auto found = c.namesByCount.find(count);
            auto expected = found == c.namesByCount.end() ? std::vector<std::string>{} : found->second;
            EXPECT_EQ(expected, Names(Capture([&] { c.send(count); })));
        }
    }
}

TEST(EventTrackerCatalogue, FifthTapOfTheDaySendsOnlyTheDetailEvent) {
    auto events = Capture([] {
        EventTracker::ClickLevel("u5", 5);
        EventTracker::ClickLevelDetail("u5", "Library", 8, "animals", "animals", "Free", 5);
    });

    ASSERT_EQ(std::vector<std::string>{"click_img_gallery"}, Names(events));
    EXPECT_EQ((TrackValues::value_type{"img_num", 5}), events[0].Values->back());
}

TEST(EventTrackerCatalogue, SixthCompletionOnDayOneSendsNoNumberedOrMilestoneEvent) {
    auto events = Capture([] {
        EventTracker::FinishLevel("u6", 6);
        EventTracker::StartOrFinishGaming("u6", 6, "Library", 2, "animals", "animals", "2024-03-05", true);
        EventTracker::FinishLevelDetail("u6", 420, 6);
        EventTracker::FinishLevelFirst24Hours(6);
    });

    EXPECT_EQ((std::vector<std::string>{"img_completion_success", "img_finish"}), Names(events));
}

TEST(EventTrackerConnection, EventsWithoutAConnectedSystemAreDropped) {
    EventTrackSystem system;
    EventTracker::AppSplashShow();  // nothing connected yet

    EventTracker::Init(&system);
    EventTracker::ShowMainPage();

    EventTracker::Init(nullptr);
    EventTracker::ShowLibrary();

    EXPECT_EQ(std::vector<TrackedEvent>{Named("display_homepage")}, Recorded(system));
}

TEST(EventTrackerConnection, ADestroyedSystemNoLongerReceivesEvents) {
    EventTrackSystem survivor;
    {
        EventTrackSystem gone;
        EventTracker::Init(&gone);
    }
    EventTracker::ShowDaily();  // would reach freed memory if the tracker kept the pointer

    EventTracker::Init(&survivor);
    {
        EventTrackSystem other;  // destroying a system that is not connected leaves the connection alone
    }
    EventTracker::ShowMyPainting();
    EventTracker::Init(nullptr);

    EXPECT_EQ(std::vector<TrackedEvent>{Named("show_mypainting")}, Recorded(survivor));
}

}  // namespace
}  // namespace hp::analytics
