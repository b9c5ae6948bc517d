// TrackerAppAnalytics: the app-analytics service, spoken as OpenTelemetry logs over OTLP/HTTP JSON — each
// event a log record named after it, with typed attributes (string, int, double) and its id as
// "log.record.uid". The service is not started in a development build, and events are dropped while it is
// not started. Records go to a RecordSink (the durable queue). It is also the push service: 3 s after its
// start it registers this installation's push token and subscribes to the token's messages
// (PushSubscription), and a message's deep link opens a page, a category, a level or a web page right after
// a start or resume, never while painting. Owned by EventTrackSystem; main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/OutgoingRecord.h"
#include "analytics/PushSubscription.h"
#include "analytics/TrackConversion.h"
#include "app/PageType.h"
#include "platform/async/Task.h"

namespace hp::app {
class MainBus;
}

namespace hp::analytics {

// The push server to subscribe to; without an address no message arrives.
struct PushConnection {
    std::shared_ptr<net::HttpClient> Client;
    std::string ServerUrl;
};

class TrackerAppAnalytics {
public:
    static constexpr std::chrono::milliseconds kCloudMessagesDelay{3000};
    // A deep link is followed only while the game has been in the foreground for fewer seconds than this.
    static constexpr std::int32_t kDeepLinkWindowSeconds = 4;

    // Opens the level a deep link names (the level detail request and the opening live above analytics).
    using LevelOpener = std::function<async::Task<void>(std::string uuid)>;

    // `bus` null: events only, no push messages or deep links (tests of the records).
    explicit TrackerAppAnalytics(RecordSink& sink, app::MainBus* bus = nullptr, LevelOpener openLevel = {});
    ~TrackerAppAnalytics() = default;
    TrackerAppAnalytics(const TrackerAppAnalytics&) = delete;
    TrackerAppAnalytics& operator=(const TrackerAppAnalytics&) = delete;

    // Starts the service unless this is a development build; once started, InitCloudMessages when a push
    // server is set.
    void Init(bool debugMode, PushConnection push = {});

    // After kCloudMessagesDelay: the push token (made once per installation) goes to OnTokenReceived and
    // the token's messages to OnMessageReceived.
    async::Task<void> InitCloudMessages(PushConnection push);
    void OnTokenReceived(const std::string& token);
    // A message whose data has exactly two entries passes its "action" and "detail" to GoDeepLink.
    void OnMessageReceived(const PushMessage& message);

    // Once the framework is ready, and when `force` is set or the game came to the foreground fewer than
    // kDeepLinkWindowSeconds ago, and never while painting: "page", "category", "level" or "web".
    async::Task<void> GoDeepLink(std::string action, std::string detail, bool force);
    // "library", "daily", "myArt", "setting"; any other name opens the library.
    static app::PageType DeepLinkPageType(std::string_view detail);
    void DeepLinkGoPage(const std::string& detail);
    void DeepLinkGoCategory(const std::string& detail);
    void DeepLinkGoLevel(const std::string& detail);
    // Only http and https addresses go to the system browser.
    void DeepLinkGoWeb(const std::string& detail);
    static bool IsWebAddress(std::string_view url);

    PushSubscription* Subscription() { return _subscription.get(); }

    // Both raise when the record cannot be made; EventTrackSystem keeps that from its caller.
    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, const AppParameters& parameters);

    bool IsInit() const { return _init; }

    // The body of one POST to "<address>/v1/logs": one resource (the game and its version) holding the
    // records in queue order.
    static std::string BatchBody(std::string_view serviceName, std::string_view serviceVersion,
                                 const std::vector<std::string>& records);

private:
    RecordSink& _sink;
    app::MainBus* _bus;
    LevelOpener _openLevel;
    bool _init = false;
    std::unique_ptr<PushSubscription> _subscription;
    // The push coroutines hold it weakly: expired once this object is gone, while they may still wait.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace hp::analytics
