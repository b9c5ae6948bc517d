/*
 * Keeps one timestamp as text in the settings store and judges from it whether a list is due for a
 * fetch. Nothing is held in memory: every NeedFetch reads and parses the stored text again, so a
 * time set through another stamp with the same key counts at once.
 */
#include "catalogue/FetchStamp.h"

#include <chrono>
#include <utility>

#include "app/AppModel.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"

namespace hp::catalogue {

namespace {

// The earliest date the stored form can hold.
async::LocalTime EarliestTime() {
    using namespace std::chrono;
    return async::LocalTime{local_days{year{1} / January / 1}};
}

}  // namespace

FetchStamp::FetchStamp(app::MainBus& bus, std::string key, const app::DebugLogger& logger)
    : _bus(bus),
      _appModel(bus.GetModel<app::AppModel>()),
      _configModel(bus.GetModel<app::ConfigModel>()),
      _key(std::move(key)),
      _logger(logger) {}

async::LocalTime FetchStamp::LastFetchTime() const {
    auto& store = *_bus.Services().settings;
    if (store.HasKey(_key)) {
        const std::string text = store.GetString(_key);
        if (auto parsed = app::ParseSortableTime(text)) return *parsed;
        _logger.LogError("unreadable " + _key + ": \"" + text + "\"; the page counts as never fetched");
    }
    // Reached for a missing key and for unreadable text alike; the write replaces the bad text.
    // This is why a const getter can change the store.
    const auto earliest = EarliestTime();
    store.SetString(_key, app::FormatSortableTime(earliest));
    return earliest;
}

void FetchStamp::SetLastFetchTime(async::LocalTime time) const {
    _bus.Services().settings->SetString(_key, app::FormatSortableTime(time));
}

// Hours are counted as a double so that parts of an hour count: 90 minutes is 1.5, which meets a
// validity of 1.5 but not of 2. A clock set back gives a negative age, and then only the day's
// first launch asks for a fetch.
bool FetchStamp::NeedFetch() const {
    using Hours = std::chrono::duration<double, std::ratio<3600>>;
    const auto elapsed = std::chrono::duration_cast<Hours>(_bus.Services().clock->LocalNow() - LastFetchTime());
    if (elapsed.count() >= _configModel.ApiCacheValidityTime) return true;
    return _appModel.IsFirstRunToday();
}

}  // namespace hp::catalogue
