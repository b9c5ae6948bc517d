#include "analytics/ActivityListener.h"

#include "analytics/ActivityEvents.h"
#include "analytics/EventTracker.h"
#include "app/AppModel.h"

namespace hp::analytics {

ActivityListener::ActivityListener(app::MainBus& bus, app::AppModel& appModel) : _appModel(appModel) {
    _subscriptions.push_back(bus.RegisterEvent<ComEventLevelTileTapped>([this](const ComEventLevelTileTapped& tap) {
        const std::int32_t dailyClicks = _appModel.DailyClickLevelCount.Add(1);
        _appModel.CurrentClickLevelCount.Add(1);
        EventTracker::ClickLevel(tap.Uuid, dailyClicks);
        EventTracker::ClickLevelDetail(tap.Uuid, tap.PageName, tap.Position, tap.Categories, tap.FromCategory,
                                       tap.LockName, dailyClicks);
        if (tap.OnDailyPage) {
            ReportFirstOnDayOne(_appModel.CurrentDailyClickCount.Add(1), EventTracker::ClickDailyFirst24Hours);
        }
    }));
    _subscriptions.push_back(bus.RegisterEvent<ComEventReplayWatched>([this](const ComEventReplayWatched& replay) {
        const std::int32_t replays = _appModel.CurrentReplayCount.Add(1);
        EventTracker::ResultShowReplay(replay.ReplayTime, replay.Progress);
        ReportFirstOnDayOne(replays, EventTracker::WatchReplayFirst24Hours);
    }));
    _subscriptions.push_back(bus.RegisterEvent<ComEventResultSharedOrSaved>([this](const ComEventResultSharedOrSaved&) {
        ReportFirstOnDayOne(_appModel.CurrentShareAndSaveCount.Add(1), EventTracker::ShareDownloadLikeFirst24Hours);
    }));
}

template <typename Send>
void ActivityListener::ReportFirstOnDayOne(std::int32_t count, Send send) {
    if (count == 1 && _appModel.IsFirst24Hours()) send();
}

}  // namespace hp::analytics
