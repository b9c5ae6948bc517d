// FetchStamp: when a list last fetched its first page from the server, kept in the settings store under the
// list's key ("LastFetch" + category uuid, "LastFetchDaily"), and the one rule that says whether a first
// page from the API cache is stale. A list that never fetched counts as fetched at the earliest date, so its
// cached page (the offline content's, on a first launch) is always refreshed. Main thread only.
#pragma once

#include <string>

#include "app/DebugLogger.h"
#include "platform/async/Clock.h"

namespace hp::app {
class AppModel;
class ConfigModel;
class MainBus;
}  // namespace hp::app

namespace hp::catalogue {

class FetchStamp {
public:
    // The bus outlives the stamp.
    FetchStamp(app::MainBus& bus, std::string key, const app::DebugLogger& logger);

    // The stored time; when none is stored, or it does not read, the earliest date is stored and answered.
    async::LocalTime LastFetchTime() const;
    void SetLastFetchTime(async::LocalTime time) const;
    // ApiCacheValidityTime hours have passed since the last fetch, or this is the day's first launch.
    bool NeedFetch() const;

private:
    app::MainBus& _bus;
    app::AppModel& _appModel;
    const app::ConfigModel& _configModel;
    std::string _key;
    const app::DebugLogger& _logger;
};

}  // namespace hp::catalogue
