#include "app/AppModel.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <mutex>

#include "app/DebugLogger.h"
#include "app/MainBus.h"
#include "app/OptimizeSystem.h"
#include "app/ScreenSystem.h"

namespace hp::app {

namespace {

// The package identifier and placeholder word that decide DebugMode at its first read.
struct DebugModeRule {
    std::mutex mutex;
    std::string bundleId;
    std::string placeholder;
    bool known = false;
};
DebugModeRule& Rule() {
    static DebugModeRule rule;
    return rule;
}
std::atomic<int> debugMode{-1};

constexpr const char* kIsFirstRun = "IsFirstRun";
constexpr const char* kFirstRunTime = "FirstRunTime";
constexpr const char* kLastRunTime = "LastRunTime";
constexpr const char* kPaintCount = "CurrentPaintCount";
constexpr const char* kShowedScoreGuidance = "IsShowedScoreGuidance";
constexpr const char* kMediaSource = "MediaSource";
constexpr const char* kFcmToken = "FcmToken";

}  // namespace

std::string FormatSortableTime(async::LocalTime time) {
    using namespace std::chrono;
    auto day = floor<days>(time);
    year_month_day date{day};
    hh_mm_ss clock{floor<seconds>(time - day)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::optional<async::LocalTime> ParseSortableTime(const std::string& text) {
    using namespace std::chrono;
    int y = 0;
    unsigned mo = 0, d = 0;
    int h = 0, mi = 0, s = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2u-%2uT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return std::nullopt;
    year_month_day date{year{y} / month{mo} / day{d}};
    if (!date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
    return async::LocalTime{local_days{date}} + hours{h} + minutes{mi} + seconds{s};
}

AppModel::AppModel(const BuildSettings& build)
    : AppClientID(build.AppClientID),
      AppStoreID(build.AppStoreID),
      Channel(build.Channel),
      TeamsUrl(build.TeamsUrl),
      PrivacyUrl(build.PrivacyUrl) {
    auto& rule = Rule();
    std::lock_guard lock(rule.mutex);
    rule.bundleId = build.BundleId;
    rule.placeholder = build.DebugPlaceholderWord;
    rule.known = true;
}

bool AppModel::DebugMode() {
    int mode = debugMode.load(std::memory_order_acquire);
    if (mode == -1) {
        auto& rule = Rule();
        std::lock_guard lock(rule.mutex);
        // Before the first AppModel exists nothing is known yet; answer off without deciding.
        if (!rule.known) return false;
        bool development = !rule.placeholder.empty() && rule.bundleId.find(rule.placeholder) != std::string::npos;
        int expected = -1;
        debugMode.compare_exchange_strong(expected, development ? 1 : 0);
        mode = debugMode.load();
    }
    return mode == 1;
}

void AppModel::SetDebugMode(bool on) { debugMode.store(on ? 1 : 0, std::memory_order_release); }

void AppModel::ResetDebugModeForTests() {
    debugMode.store(-1);
    auto& rule = Rule();
    std::lock_guard lock(rule.mutex);
    rule.known = false;
}

store::SettingsStore& AppModel::Store() const { return *Bus().Services().settings; }

async::LocalTime AppModel::Now() const { return Bus().Services().clock->LocalNow(); }

std::int64_t AppModel::CurrentPaintAreaCount() const {
    auto text = Store().GetString(kPaintCount, "0");
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return 0;
    return value;
}

void AppModel::SetCurrentPaintAreaCount(std::int64_t value) { Store().SetString(kPaintCount, std::to_string(value)); }

bool AppModel::IsShowedScoreGuidance() const { return Store().GetInt(kShowedScoreGuidance) == 1; }

void AppModel::SetIsShowedScoreGuidance(bool value) { Store().SetInt(kShowedScoreGuidance, value ? 1 : 0); }

std::string AppModel::MediaSource() const { return Store().GetString(kMediaSource); }

void AppModel::SetMediaSource(const std::string& value) {
    if (!Store().HasKey(kMediaSource)) Store().SetString(kMediaSource, value);
}

std::string AppModel::FcmToken() const { return Store().GetString(kFcmToken); }

void AppModel::SetFcmToken(const std::string& value) { Store().SetString(kFcmToken, value); }

bool AppModel::IsFirstRun() {
    if (_cacheIsFirstRun == -1) {
        bool first = !Store().HasKey(kIsFirstRun);
        if (first) Store().SetInt(kIsFirstRun, 1);
        _cacheIsFirstRun = first ? 1 : 0;
    }
    return _cacheIsFirstRun == 1;
}

async::LocalTime AppModel::ReadOrStoreTime(const char* key) {
    if (Store().HasKey(key)) {
        auto text = Store().GetString(key);
        if (auto parsed = ParseSortableTime(text)) return *parsed;
        // The game never writes such a text; starting the date over keeps the launch going.
        DebugLogger::LogError(std::string("unreadable stored time under ") + key + ": \"" + text + "\"", "AppModel");
    }
    auto now = Now();
    Store().SetString(key, FormatSortableTime(now));
    return ParseSortableTime(FormatSortableTime(now)).value();
}

async::LocalTime AppModel::FirstRunTime() { return ReadOrStoreTime(kFirstRunTime); }

async::LocalTime AppModel::LastRunTime() { return ReadOrStoreTime(kLastRunTime); }

void AppModel::SetLastRunTime(async::LocalTime time) { Store().SetString(kLastRunTime, FormatSortableTime(time)); }

bool AppModel::IsFirstRunToday() {
    if (_isFirstRunToday == -1) {
        using namespace std::chrono;
        auto last = floor<days>(LastRunTime());
        auto today = floor<days>(Now());
        _isFirstRunToday = last != today ? 1 : 0;
    }
    return _isFirstRunToday == 1;
}

std::int32_t AppModel::CurrentDay() {
    using namespace std::chrono;
    auto elapsed = Now() - FirstRunTime();
    return static_cast<std::int32_t>(duration_cast<days>(elapsed).count()) + 1;
}

std::int32_t AppModel::CurrentNaturalDay() {
    using namespace std::chrono;
    // Counting calendar days between the two dates is the day-of-year difference within one year and
    // keeps counting across a new year.
    auto first = floor<days>(FirstRunTime());
    auto today = floor<days>(Now());
    return static_cast<std::int32_t>((today - first).count()) + 1;
}

void AppModel::UpdateCanvasData(std::int32_t canvasBaseWidth, std::int32_t canvasBaseHeight, std::int32_t levelsPerRow,
                                float gamingScaleDefault, float listPadding) {
    CanvasBaseWidth = canvasBaseWidth;
    CanvasBaseHeight = canvasBaseHeight;
    LevelsPerRow = levelsPerRow;
    GamingScaleDefault = gamingScaleDefault;
    ListPadding = listPadding;
    Bus().GetSystem<ScreenSystem>().UpdateSafeArea(static_cast<float>(canvasBaseWidth),
                                                   static_cast<float>(canvasBaseHeight));
    Bus().GetSystem<OptimizeSystem>().InitOptimization(levelsPerRow, listPadding);
    _initCompletion.Complete();
}

async::Task<void> AppModel::AsyncInit() {
    if (IsFirstRunToday()) {
        DailyPlayLevelCount.Set(0);
        DailyClickLevelCount.Set(0);
    }
    co_await _initCompletion;
}

}  // namespace hp::app
