// EventTracker: the static front through which the game reports analytics events. Each operation builds
// one event, its name and its parameters in a fixed order, and hands it to the connected EventTrackSystem;
// while none is connected the event is dropped. Callers pass texts they already know (page names, lock type
// names, the network type, categories) and check the player's day themselves. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

namespace hp::analytics {

class EventTrackSystem;

class EventTracker {
public:
    EventTracker() = delete;

    // Connects the fan-out; null disconnects it.
    static void Init(EventTrackSystem* eventTrackSystem);
    // Disconnects `eventTrackSystem` if it is the connected one.
    static void Detach(const EventTrackSystem* eventTrackSystem);

    // Launch and navigation
    static void AppSplashShow();
    static void SdkInitSuccess();
    static void LaunchAppFirst(std::int32_t splashTime, std::int32_t introTime, std::int32_t requestTime,
                               std::int32_t totalTime);
    static void LaunchApp(std::int32_t splashTime, std::int32_t introTime, std::int32_t totalTime);
    static void LaunchAppDaily(std::int32_t day);
    static void ShowMainPage();
    static void NetworkLaunchApp(std::string_view netType);
    static void LaunchApiFailed(std::string_view reason, std::string_view netType);
    static void ShowLibrary();
    static void ShowDaily();
    static void ShowMyPainting();
    static void ShowSettingPage();
    static void ModifySetting(std::string_view name, std::string_view result);
    static void ShowHighlightSetting(std::string_view style);
    static void ShowScoreGuidance(std::string_view action, std::string_view goStore, std::int32_t score,
                                  std::string_view scoreFrom);

    // Level lists and level opening
    static void ShowLevelItem(std::string_view id, std::string_view from, std::int32_t pos,
                              std::string_view allCategory, std::string_view byCategory, std::string_view lockStatus);
    static void ClickLevel(std::string_view id, std::int32_t times);
    static void ClickLevelDetail(std::string_view id, std::string_view from, std::int32_t pos,
                                 std::string_view allCategory, std::string_view byCategory, std::string_view lockTypes,
                                 std::int32_t dayClick);
    static void ClickDailyFirst24Hours();
    static void ShowLoading();
    static void LoadLevelFirst(std::int32_t downloadTime, std::int32_t decompressTime, std::int32_t parseTime,
                               std::int32_t totalTime);
    static void LoadedLevel(std::int32_t time, std::string_view name);
    static void StartGamingFailed(std::string_view id, std::string_view reason, std::string_view netType);
    // `onlineDate` is the level's online date as local "yyyy-MM-dd".
    static void StartOrFinishGaming(std::string_view id, std::int32_t dayOpen, std::string_view from, std::int32_t pos,
                                    std::string_view allCategory, std::string_view byCategory,
                                    std::string_view onlineDate, bool isFinish);
    static void EnterLevelDetail(std::string_view id, std::string_view from, std::int32_t pos,
                                 std::string_view allCategory, std::string_view byCategory, std::int32_t dayClick);
    static void NetworkStartGaming(std::string_view netType);

    // Painting and completion
    static void PaintAreas(std::string_view id, std::int32_t times);
    static void UseItems(std::string_view from);
    static void UseItemsFirst24Hours(std::int32_t count);
    static void LeaveOrIntoResult(std::string_view id, std::int32_t currentTime, std::int32_t tipsTime,
                                  std::int32_t progress, std::int32_t progressChange, std::int32_t totalTime);
    static void FinishLevel(std::string_view id, std::int32_t times);
    static void FinishLevelDetail(std::string_view id, std::int32_t time, std::int32_t dayOpen);
    static void FinishLevelFirst24Hours(std::int32_t count);
    static void Finish3LevelFirst24Hours();
    static void FinishLevel48Hours(std::int32_t count);
    static void FinishLevelFirst72Hours(std::int32_t count);

    // Result page
    static void ResultShowReplay(float time, std::int32_t progress);
    static void WatchReplayFirst24Hours();
    static void ResultClickDownload(std::string_view id, std::string_view fromPage);
    static void ResultClickShare(std::string_view id, std::string_view fromPage);
    static void ShareDownloadLikeFirst24Hours();
    static void ResultClickRestart(std::string_view id, std::string_view fromPage);
    static void ResultClickDelete(std::string_view id, std::string_view fromPage);
    static void ResultClickBack(std::string_view id, std::string_view allCategory);

    // Time in the app
    static void OnlineTimeFirst24Hours(std::int32_t time);
    static void NewUserOnline20min();
};

}  // namespace hp::analytics
