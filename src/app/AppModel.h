// AppModel: application-wide state that is not configuration — this device's canvas and layout data, the
// current home page, the safe-area insets, the first-run and calendar-day facts, and the persistent
// counters that analytics reports. Counters and dates live in the settings store; the rest lives for the
// process. The first model on the bus; main thread only (DebugMode may be read from any thread).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/BuildSettings.h"
#include "app/Component.h"
#include "app/PageType.h"
#include "app/Rect.h"
#include "app/StoredValue.h"
#include "platform/async/Clock.h"
#include "platform/async/Completion.h"

namespace hp::app {

class AppModel : public BaseModel {
public:
    explicit AppModel(const BuildSettings& build);

    // Development mode: decided at the first read from the package identifier (it contains the build's
    // placeholder word), unless set before. Enables log output and the debug tools.
    static bool DebugMode();
    static void SetDebugMode(bool on);
    // Forgets the decision and the rule, so tests can start over. Not for game code.
    static void ResetDebugModeForTests();

    // Process state
    Rect SafeOffset;
    PageType CurrentPageType = PageType::None;
    std::int32_t CanvasBaseWidth = 750;
    std::int32_t CanvasBaseHeight = 1334;
    std::int32_t LevelsPerRow = 2;
    float GamingScaleDefault = 1.0f;
    float ListPadding = 15.0f;
    std::int32_t CurrentFrontSecond = 0;
    bool InGaming = false;
    bool InShowedScoreThisTime = false;

    // Build constants
    const std::string AppClientID;
    const std::string AppStoreID;
    const std::string Channel;
    const std::string TeamsUrl;
    const std::string PrivacyUrl;

    // Stored counters (0 when absent)
    StoredInt CurrentPlayMinutes{*this, "CurrentPlayMinutes"};
    StoredInt CurrentClickLevelCount{*this, "CurrentClickLevelCount"};
    StoredInt CurrentPlayLevelCount{*this, "CurrentPlayLevelCount"};
    StoredInt CurrentFinishLevelCount{*this, "CurrentFinishLevelCount"};
    StoredInt CurrentUseTipsCount{*this, "CurrentUseTipsCount"};
    StoredInt DailyPlayLevelCount{*this, "DailyPlayLevelCount"};
    StoredInt DailyClickLevelCount{*this, "DailyClickLevelCount"};
    StoredInt CurrentShareAndSaveCount{*this, "CurrentShareCount"};
    StoredInt CurrentDailyClickCount{*this, "CurrentDailyClickCount"};
    StoredInt CurrentReplayCount{*this, "CurrentReplayCount"};

    // Regions filled, a 64-bit count stored as decimal text under "CurrentPaintCount".
    std::int64_t CurrentPaintAreaCount() const;
    void SetCurrentPaintAreaCount(std::int64_t value);

    bool IsShowedScoreGuidance() const;
    void SetIsShowedScoreGuidance(bool value);

    // The first attribution result is kept for good; later writes change nothing.
    std::string MediaSource() const;
    void SetMediaSource(const std::string& value);
    std::string FcmToken() const;
    void SetFcmToken(const std::string& value);

    // First run and calendar days
    bool IsFirstRun();
    async::LocalTime FirstRunTime();
    async::LocalTime LastRunTime();
    void SetLastRunTime(async::LocalTime time);
    bool IsFirstRunToday();
    std::int32_t CurrentDay();
    bool IsFirst24Hours() { return CurrentDay() == 1; }
    bool IsFirst48Hours() { return CurrentDay() == 2; }
    bool IsFirst72Hours() { return CurrentDay() == 3; }
    std::int32_t CurrentNaturalDay();

    // Called once by the main canvas adapter with the screen classification; completes AsyncInit.
    void UpdateCanvasData(std::int32_t canvasBaseWidth, std::int32_t canvasBaseHeight, std::int32_t levelsPerRow,
                          float gamingScaleDefault, float listPadding);

    async::Task<void> AsyncInit() override;

private:
    async::LocalTime Now() const;
    store::SettingsStore& Store() const;
    // Reads a stored time, storing and answering now when it is absent (or unreadable, which is logged).
    async::LocalTime ReadOrStoreTime(const char* key);

    async::Completion<> _initCompletion;
    std::int32_t _cacheIsFirstRun = -1;
    std::int32_t _isFirstRunToday = -1;
};

// The invariant sortable form of a local time, "2024-03-01T08:15:00", and back.
std::string FormatSortableTime(async::LocalTime time);
std::optional<async::LocalTime> ParseSortableTime(const std::string& text);

}  // namespace hp::app
