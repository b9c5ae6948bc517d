#include "analytics/EventTracker.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "analytics/EventTrackSystem.h"
#include "analytics/TrackValue.h"
#include "app/DebugLogger.h"

namespace hp::analytics {

namespace {

EventTrackSystem* connectedSystem = nullptr;
bool dropWarned = false;

void Deliver(std::string_view eventName, std::optional<TrackValues> eventValues) {
    if (connectedSystem) {
        connectedSystem->SendTrackEvent(eventName, std::move(eventValues));
    } else if (!std::exchange(dropWarned, true)) {
        // Once is enough to find the missing connection; every event after it would repeat the line.
        app::DebugLogger::LogWarning("The event \"" + std::string(eventName) +
                                         "\" was dropped because no tracking system is connected; "
                                         "later drops are not reported.",
                                     "Tracker");
    }
}

void Send(std::string_view eventName) { Deliver(eventName, std::nullopt); }
void Send(std::string_view eventName, TrackValues eventValues) { Deliver(eventName, std::move(eventValues)); }

std::string Text(std::string_view text) { return std::string(text); }
std::string Text(std::int32_t number) { return std::to_string(number); }

// Numbered and milestone events exist only for the counts their dashboards chart.
struct CountedName {
    std::int32_t count;
    std::string_view name;
};

std::optional<std::string_view> NameForCount(std::span<const CountedName> names, std::int32_t count) {
    for (const auto& entry : names) {
        if (entry.count == count) return entry.name;
    }
    return std::nullopt;
}

void SendCounted(std::span<const CountedName> names, std::int32_t count) {
    if (auto name = NameForCount(names, count)) Send(*name);
}

void SendCounted(std::span<const CountedName> names, std::int32_t count, std::string_view id) {
    if (auto name = NameForCount(names, count)) Send(*name, {{"id", Text(id)}});
}

constexpr std::array<CountedName, 6> kLaunchDays{{
    {2, "ret_2d"},
    {3, "ret_3d"},
    {4, "ret_4d"},
    {7, "ret_7d"},
    {14, "ret_14d"},
    {30, "ret_30d"},
}};
constexpr std::array<CountedName, 4> kClickLevelTimes{{
    {1, "click_img_life_1"},
    {2, "click_img_life_2"},
    {3, "click_img_life_3"},
    {4, "click_img_life_4"},
}};
constexpr std::array<CountedName, 2> kPaintAreaTimes{{
    {1, "registration_complete_img_1"},
    {2, "registration_complete_img_2"},
}};
constexpr std::array<CountedName, 3> kUseItemsDay1Counts{{
    {2, "day1_2props"},
    {3, "day1_3props"},
    {6, "day1_6props"},
}};
constexpr std::array<CountedName, 4> kFinishLevelTimes{{
    {1, "completion_img_life_1"},
    {2, "completion_img_life_2"},
    {3, "completion_img_life_3"},
    {4, "completion_img_life_4"},
}};
constexpr std::array<CountedName, 7> kFinishDay1Counts{{
    {1, "day1_finish_1img"},
    {2, "day1_finish_2img"},
    {3, "day1_finish_3img"},
    {4, "day1_finish_4img"},
    {5, "day1_finish_5img"},
    {7, "day1_finish_7img"},
    {10, "day1_finish_10img"},
}};
constexpr std::array<CountedName, 2> kFinishDay2Counts{{
    {5, "day2_cum_finish_5img"},
    {7, "day2_cum_finish_7img"},
}};
constexpr std::array<CountedName, 1> kFinishDay3Counts{{
    {8, "finish_8img_72h_act"},
}};
constexpr std::array<CountedName, 3> kOnlineDay1Minutes{{
    {20, "day1_time_20m"},
    {25, "day1_time_25m"},
    {30, "day1_time_30m"},
}};

// The parameters every level-list event starts with.
TrackValues LevelListValues(std::string_view id, std::string_view from, std::int32_t pos, std::string_view allCategory,
                            std::string_view byCategory) {
    return {
        {"id", Text(id)},
        {"cause", Text(from)},
        {"place", Text(pos)},
        {"complete_category_kind", Text(allCategory)},
        {"arrangement_method", Text(byCategory)},
    };
}

void SendResultAction(std::string_view eventName, std::string_view id, std::string_view fromPage) {
    Send(eventName, {{"id", Text(id)}, {"reason_investigation", Text(fromPage)}});
}

}  // namespace

void EventTracker::Init(EventTrackSystem* eventTrackSystem) {
    connectedSystem = eventTrackSystem;
    dropWarned = false;
}

void EventTracker::Detach(const EventTrackSystem* eventTrackSystem) {
    if (connectedSystem == eventTrackSystem) connectedSystem = nullptr;
}

// Launch and navigation

void EventTracker::AppSplashShow() { Send("app_start_loading"); }

void EventTracker::SdkInitSuccess() { Send("app_sdk_comp"); }

void EventTracker::LaunchAppFirst(std::int32_t splashTime, std::int32_t introTime, std::int32_t requestTime,
                                  std::int32_t totalTime) {
    Send("first_load_app", {
                               {"readiness_timeframe", splashTime},
                               {"welcome_screen_duration", introTime},
                               {"inquiry_duration", requestTime},
                               {"overall_duration", totalTime},
                           });
}

// A later launch has no splash phase and no launch request of its own, so the event reports zero readiness
// time and the intro time as the whole launch, whatever the caller measured.
void EventTracker::LaunchApp(std::int32_t /*splashTime*/, std::int32_t introTime, std::int32_t /*totalTime*/) {
    Send("open_load_app", {
                              {"readiness_timeframe", std::int32_t{0}},
                              {"welcome_screen_duration", introTime},
                              {"overall_duration", introTime},
                          });
}

void EventTracker::LaunchAppDaily(std::int32_t day) { SendCounted(kLaunchDays, day); }

void EventTracker::ShowMainPage() { Send("display_homepage"); }

void EventTracker::NetworkLaunchApp(std::string_view netType) {
    Send("network_status_app", {{"online_connectivity", Text(netType)}});
}

void EventTracker::LaunchApiFailed(std::string_view reason, std::string_view netType) {
    Send("first_load_app_fail", {{"cause", Text(reason)}, {"online_connectivity", Text(netType)}});
}

void EventTracker::ShowLibrary() { Send("show_librarypage"); }

void EventTracker::ShowDaily() { Send("show_dailypage"); }

void EventTracker::ShowMyPainting() { Send("show_mypainting"); }

void EventTracker::ShowSettingPage() { Send("display_settingpage"); }

void EventTracker::ModifySetting(std::string_view name, std::string_view result) {
    Send("modify_settingspage", {{"btn", Text(name)}, {"status", Text(result)}});
}

void EventTracker::ShowHighlightSetting(std::string_view style) {
    Send("display_highlightpage", {{"style", Text(style)}});
}

void EventTracker::ShowScoreGuidance(std::string_view action, std::string_view goStore, std::int32_t score,
                                     std::string_view scoreFrom) {
    Send("display_assistance_rating", {
                                          {"click_interaction", Text(action)},
                                          {"store_operation", Text(goStore)},
                                          {"score_assignment", score},
                                          {"design_preference", Text(scoreFrom)},
                                      });
}

// Level lists and level opening

void EventTracker::ShowLevelItem(std::string_view id, std::string_view from, std::int32_t pos,
                                 std::string_view allCategory, std::string_view byCategory,
                                 std::string_view lockStatus) {
    TrackValues values = LevelListValues(id, from, pos, allCategory, byCategory);
    values.emplace_back("particular_kind", Text(lockStatus));
    Send("display_img_gallery", std::move(values));
}

void EventTracker::ClickLevel(std::string_view id, std::int32_t times) { SendCounted(kClickLevelTimes, times, id); }

void EventTracker::ClickLevelDetail(std::string_view id, std::string_view from, std::int32_t pos,
                                    std::string_view allCategory, std::string_view byCategory,
                                    std::string_view lockTypes, std::int32_t dayClick) {
    TrackValues values = LevelListValues(id, from, pos, allCategory, byCategory);
    values.emplace_back("particular_kind", Text(lockTypes));
    values.emplace_back("img_num", dayClick);
    Send("click_img_gallery", std::move(values));
}

void EventTracker::ClickDailyFirst24Hours() { Send("day1_daily_1img_click"); }

void EventTracker::ShowLoading() { Send("start_loading_img"); }

void EventTracker::LoadLevelFirst(std::int32_t downloadTime, std::int32_t decompressTime, std::int32_t parseTime,
                                  std::int32_t totalTime) {
    Send("first_start_load_img", {
                                     {"readiness_timeframe", downloadTime},
                                     {"decompression_duration", decompressTime},
                                     {"analysis_duration", parseTime},
                                     {"overall_duration", totalTime},
                                 });
}

void EventTracker::LoadedLevel(std::int32_t time, std::string_view name) {
    Send("load_gallery_img", {{"overall_duration", time}, {"sorts", Text(name)}});
}

void EventTracker::StartGamingFailed(std::string_view id, std::string_view reason, std::string_view netType) {
    Send("fail_img_entry", {{"id", Text(id)}, {"cause", Text(reason)}, {"online_connectivity", Text(netType)}});
}

void EventTracker::StartOrFinishGaming(std::string_view id, std::int32_t dayOpen, std::string_view from,
                                       std::int32_t pos, std::string_view allCategory, std::string_view byCategory,
                                       std::string_view onlineDate, bool isFinish) {
    Send(isFinish ? "img_completion_success" : "enter_img_load", {
                                                                     {"id", Text(id)},
                                                                     {"numerical_quantity", dayOpen},
                                                                     {"data_details", Text(from)},
                                                                     {"geographical_position", Text(pos)},
                                                                     {"sort_all_sections", Text(allCategory)},
                                                                     {"sorting_process", Text(byCategory)},
                                                                     {"internet_activity_duration", Text(onlineDate)},
                                                                 });
}

void EventTracker::EnterLevelDetail(std::string_view id, std::string_view from, std::int32_t pos,
                                    std::string_view allCategory, std::string_view byCategory, std::int32_t dayClick) {
    TrackValues values = LevelListValues(id, from, pos, allCategory, byCategory);
    values.emplace_back("img_num", dayClick);
    Send("enter_img_colorpage", std::move(values));
}

void EventTracker::NetworkStartGaming(std::string_view netType) {
    Send("network_status_level", {{"online_connectivity", Text(netType)}});
}

// Painting and completion

void EventTracker::PaintAreas(std::string_view id, std::int32_t times) { SendCounted(kPaintAreaTimes, times, id); }

void EventTracker::UseItems(std::string_view from) { Send("use_proper", {{"information_content", Text(from)}}); }

void EventTracker::UseItemsFirst24Hours(std::int32_t count) { SendCounted(kUseItemsDay1Counts, count); }

void EventTracker::LeaveOrIntoResult(std::string_view id, std::int32_t currentTime, std::int32_t tipsTime,
                                     std::int32_t progress, std::int32_t progressChange, std::int32_t totalTime) {
    Send("dur_color", {
                          {"id", Text(id)},
                          {"hue_timeframe", currentTime},
                          {"hint_usage", tipsTime},
                          {"expertise_progress", progress},
                          {"development_change", progressChange},
                          {"overall_time_spent", totalTime},
                      });
}

void EventTracker::FinishLevel(std::string_view id, std::int32_t times) { SendCounted(kFinishLevelTimes, times, id); }

void EventTracker::FinishLevelDetail(std::string_view id, std::int32_t time, std::int32_t dayOpen) {
    Send("img_finish", {{"id", Text(id)}, {"overall_time_spent", time}, {"img_num", dayOpen}});
}

void EventTracker::FinishLevelFirst24Hours(std::int32_t count) {
    SendCounted(kFinishDay1Counts, count);
    if (count == 3) Finish3LevelFirst24Hours();
}

void EventTracker::Finish3LevelFirst24Hours() { Send("finish_3img_24h_act"); }

void EventTracker::FinishLevel48Hours(std::int32_t count) { SendCounted(kFinishDay2Counts, count); }

void EventTracker::FinishLevelFirst72Hours(std::int32_t count) { SendCounted(kFinishDay3Counts, count); }

// Result page

void EventTracker::ResultShowReplay(float time, std::int32_t progress) {
    Send("display_video", {{"time", time}, {"prog", progress}});
}

void EventTracker::WatchReplayFirst24Hours() { Send("day1_1anim_view"); }

void EventTracker::ResultClickDownload(std::string_view id, std::string_view fromPage) {
    SendResultAction("download_img", id, fromPage);
}

void EventTracker::ResultClickShare(std::string_view id, std::string_view fromPage) {
    SendResultAction("share_img", id, fromPage);
}

void EventTracker::ShareDownloadLikeFirst24Hours() { Send("day1_1img_share"); }

void EventTracker::ResultClickRestart(std::string_view id, std::string_view fromPage) {
    SendResultAction("retry_img", id, fromPage);
}

void EventTracker::ResultClickDelete(std::string_view id, std::string_view fromPage) {
    SendResultAction("delete_img", id, fromPage);
}

void EventTracker::ResultClickBack(std::string_view id, std::string_view allCategory) {
    Send("return_img", {{"id", Text(id)}, {"all_sorts", Text(allCategory)}});
}

// Time in the app

void EventTracker::OnlineTimeFirst24Hours(std::int32_t time) {
    SendCounted(kOnlineDay1Minutes, time);
    if (time == 20) NewUserOnline20min();
}

void EventTracker::NewUserOnline20min() { Send("dur_20min_24h_act"); }

}  // namespace hp::analytics
