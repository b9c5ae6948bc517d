// MainSystem: prepares the launch data — the library's banners and categories and the remote configuration
// — from the API cache or the content server, and builds the catalogue in LibraryModel from it. On the
// installation's first run it first seeds the API cache from the offline content. A cached answer is used
// at once and refreshed in the background; without one the launch waits for the server. The launch sequence
// awaits AsyncInit and then reads LaunchDataReady; a retry runs AsyncInit again. A system on the bus; main
// thread only (documents are parsed on a worker).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/Component.h"
#include "app/DebugLogger.h"
#include "platform/async/Task.h"
#include "platform/fs/AtomicFile.h"

namespace hp::app {
class AppModel;
class ConfigModel;
}  // namespace hp::app

namespace hp::transfer {
class ApiModel;
class CacheSystem;
class NetworkSystem;
}  // namespace hp::transfer

namespace hp::catalogue {

class DailyModel;
class LibraryModel;

class MainSystem : public app::BaseSystem {
public:
    // Takes the models and systems. AsyncInit takes them too, since the launch starts it before this hook.
    void OnFrameworkInit() override;
    // Seeds the cache on the first run, makes a new daily list and prepares the launch data.
    async::Task<void> AsyncInit() override;

    // Builds the catalogue from the cached launch data and refreshes it in the background, or, without a
    // cached answer, from the server's. LaunchDataReady tells whether either could be used.
    async::Task<void> PrepareLaunchData();
    // Requests the launch data; a document that reads is cached and becomes the catalogue, and then
    // `onCompleted` runs (when given).
    async::Task<void> AutoUpdateLaunchData(std::function<void()> onCompleted);
    // Parses the document on a worker and replaces the banners, the categories and the remote configuration.
    // False when it does not read, which also marks the launch error and is reported to analytics.
    async::Task<bool> LoadLaunchDataFromJson(fs::Bytes data);
    void InitDailyData();

    // Whether the last preparation found launch data it could use.
    bool LaunchDataReady = false;
    // The last preparation could not use any launch data: a document did not read, or there was neither a
    // cached nor a fresh one.
    bool LaunchError() const { return _launchError; }
    // A launch from the cache is still refreshing the launch data from the server.
    bool IsRefreshing() const { return *_refreshesRunning > 0; }

private:
    void TakeComponents();
    async::Task<void> RefreshInBackground();
    void ReportLaunchFailed(const std::string& reason);

    transfer::ApiModel* _apiModel = nullptr;
    app::AppModel* _appModel = nullptr;
    app::ConfigModel* _configModel = nullptr;
    LibraryModel* _libraryModel = nullptr;
    DailyModel* _dailyModel = nullptr;
    transfer::NetworkSystem* _networkSystem = nullptr;
    transfer::CacheSystem* _cacheSystem = nullptr;
    app::DebugLogger _logger{"MainSystem", true};
    bool _launchError = false;
    std::shared_ptr<int> _refreshesRunning = std::make_shared<int>(0);
};

}  // namespace hp::catalogue
