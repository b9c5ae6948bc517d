#include "screens/gaming/GamingReports.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "analytics/EventTracker.h"
#include "app/AppUtil.h"
#include "app/NativeUtil.h"
#include "app/SaturatingAdd.h"
#include "level/LevelData.h"
#include "level/ShowInPage.h"

namespace hp::screens {

namespace {

constexpr std::int32_t kMillisecondsPerSecond = 1000;

// The level's online date as a local "yyyy-MM-dd"; a date no calendar can show is reported empty rather
// than keeping the player out of the level.
std::string OnlineDate(const level::LevelData& level) {
    try {
        return app::AppUtil::GetDateFromTimeSpan(level.LevelOnlineDate);
    } catch (const std::out_of_range&) {
        return {};
    }
}

std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

GamingReports::GamingReports(app::MainBus& bus)
    : _bus(bus), _appModel(bus.GetModel<app::AppModel>()), _gamingModel(bus.GetModel<level::GamingModel>()) {}

void GamingReports::StartOrFinishGaming(std::int32_t dailyPlayCount, bool isFinish) const {
    const level::LevelData& level = *_gamingModel.CurrentLevelData;
    analytics::EventTracker::StartOrFinishGaming(
        level.Uuid(), dailyPlayCount, level::ShowInPageName(_gamingModel.OpenFromPage), _gamingModel.LevelItemIndex,
        level.LevelAllCategories.value_or(""), _gamingModel.OpenFromCategory, OnlineDate(level), isFinish);
}

void GamingReports::EnterLevel() const {
    _appModel.CurrentPlayLevelCount.Add(1);
    const std::int32_t dailyPlayCount = _appModel.DailyPlayLevelCount.Add(1);
    StartOrFinishGaming(dailyPlayCount, false);
    const level::LevelData& level = *_gamingModel.CurrentLevelData;
    analytics::EventTracker::EnterLevelDetail(level.Uuid(), level::ShowInPageName(_gamingModel.OpenFromPage),
                                              _gamingModel.LevelItemIndex, level.LevelAllCategories.value_or(""),
                                              _gamingModel.OpenFromCategory, dailyPlayCount);
    analytics::EventTracker::NetworkStartGaming(app::NativeUtil::GetNetworkType(_bus.Services().native));
}

void GamingReports::FillOne() const {
    const std::int64_t painted = app::SaturatingAdd(_appModel.CurrentPaintAreaCount(), std::int64_t{1});
    _appModel.SetCurrentPaintAreaCount(painted);
    analytics::EventTracker::PaintAreas(_gamingModel.LevelUuid(), ClampToInt32(painted));
}

void GamingReports::Completed() const {
    const std::int32_t finished = _appModel.CurrentFinishLevelCount.Add(1);
    const std::string& uuid = _gamingModel.LevelUuid();
    const std::int32_t dailyPlayCount = _appModel.DailyPlayLevelCount.Get();
    analytics::EventTracker::FinishLevel(uuid, finished);
    StartOrFinishGaming(dailyPlayCount, true);
    analytics::EventTracker::FinishLevelDetail(uuid, _gamingModel.RealGamePaintTime, dailyPlayCount);
    if (_appModel.IsFirst24Hours()) analytics::EventTracker::FinishLevelFirst24Hours(finished);
    if (_appModel.IsFirst48Hours()) analytics::EventTracker::FinishLevel48Hours(finished);
    if (_appModel.IsFirst72Hours()) analytics::EventTracker::FinishLevelFirst72Hours(finished);
}

void GamingReports::LeaveOrIntoResult(float progress, std::int32_t savedRate) const {
    const auto percent = static_cast<std::int32_t>(progress * 100);
    const std::int32_t totalTime =
        percent == 100 ? ClampToInt32(std::int64_t{_gamingModel.RealGamePaintTime} * kMillisecondsPerSecond) : 0;
    analytics::EventTracker::LeaveOrIntoResult(_gamingModel.LevelUuid(), _gamingModel.SingleGamePaintTime,
                                               _gamingModel.SingleUseTipsCount, percent, percent - savedRate,
                                               totalTime);
}

}  // namespace hp::screens
