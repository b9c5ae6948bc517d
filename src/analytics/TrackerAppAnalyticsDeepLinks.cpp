// The push side of TrackerAppAnalytics: the token, the messages and the deep links they carry.
#include <algorithm>
#include <cctype>

#include "analytics/PushToken.h"
#include "analytics/TrackerAppAnalytics.h"
#include "app/AppModel.h"
#include "app/BusEvents.h"
#include "app/DebugLogger.h"
#include "app/MainBus.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"

namespace hp::analytics {

namespace {

// Log tag shared by the messages of this part, from the arrival of a push to the link it opens.
constexpr std::string_view kPushTag = "Push";

// The size check comes first because std::equal is given no end for `text` and would read past a
// shorter one. The casts matter too: std::tolower is undefined for a negative char, which a
// non-ASCII byte can be.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// Linear search by key that answers null when the key is absent. The pointer refers into `data`,
// so it may be used only while that container lives unchanged.
const std::string* Entry(const PushData& data, std::string_view key) {
    auto found = std::find_if(data.begin(), data.end(), [&](const auto& entry) { return entry.first == key; });
    return found == data.end() ? nullptr : &found->second;
}

}  // namespace

async::Task<void> TrackerAppAnalytics::InitCloudMessages(PushConnection push) {
    // The wait below can outlast this object. The weak pointer sits in the coroutine's own frame,
    // so it can still be asked after the delay, before any member is touched.
    const std::weak_ptr<bool> alive = _alive;
    co_await async::Delay(kCloudMessagesDelay);
    if (alive.expired()) co_return;
    // The stored token goes through PushTokenFor and the result is stored again before the
    // subscription is built, so AppModel and the subscription hold the same token.
    const std::string token = PushTokenFor(_bus->GetModel<app::AppModel>().FcmToken());
    OnTokenReceived(token);
    // The handler captures the bare `this`, so the subscription must not deliver messages once the
    // tracker is gone. Assigning here also destroys a subscription made by an earlier call.
    _subscription = std::make_unique<PushSubscription>(push.Client, push.ServerUrl, token, *_bus->Services().settings,
                                                       [this](PushMessage message) { OnMessageReceived(message); });
    _subscription->Start();
}

void TrackerAppAnalytics::OnTokenReceived(const std::string& token) {
    _bus->GetModel<app::AppModel>().SetFcmToken(token);
}

// Logs every message, but treats it as a deep link only when its data has exactly two entries,
// "action" and "detail". For example, action "page" with detail "daily" is followed, while the
// same pair beside a third entry is logged and goes no further.
void TrackerAppAnalytics::OnMessageReceived(const PushMessage& message) {
    app::DebugLogger::Log("message from " + message.Sender, kPushTag);
    for (const auto& [key, value] : message.Data) app::DebugLogger::Log(key + " : " + value, kPushTag);
    if (message.Data.size() != 2) return;
    const std::string* action = Entry(message.Data, "action");
    const std::string* detail = Entry(message.Data, "detail");
    if (!action || !detail) return;
    // GoDeepLink takes its texts by value because it may resume after `message`, and the strings
    // these pointers refer to, are gone. Passing false for `force` keeps the time window in
    // effect.
    async::Spawn(GoDeepLink(*action, *detail, false), "GoDeepLink");
}

// Waits for the framework, then judges the app's state as it is at that moment, not as it was when
// the message came. A link that fails the check is logged and dropped, not queued for later.
async::Task<void> TrackerAppAnalytics::GoDeepLink(std::string action, std::string detail, bool force) {
    const std::weak_ptr<bool> alive = _alive;
    co_await _bus->FrameworkReady();
    if (alive.expired()) co_return;
    const auto& appModel = _bus->GetModel<app::AppModel>();
    // A running game blocks even a forced link; `force` lifts only the time window. The window's
    // end is exclusive, so a CurrentFrontSecond equal to kDeepLinkWindowSeconds is already too
    // late.
    if (appModel.InGaming || (!force && appModel.CurrentFrontSecond >= kDeepLinkWindowSeconds)) {
        app::DebugLogger::Log("deep link " + action + " " + detail + " not followed now", kPushTag);
        co_return;
    }
    if (action == "page") {
        DeepLinkGoPage(detail);
    } else if (action == "category") {
        DeepLinkGoCategory(detail);
    } else if (action == "level") {
        DeepLinkGoLevel(detail);
    } else if (action == "web") {
        DeepLinkGoWeb(detail);
    } else {
        app::DebugLogger::LogWarning("deep link with the unknown action \"" + action + "\" is dropped", kPushTag);
    }
}

// The comparison is case-sensitive: "myArt" gives Gallery, while "myart" falls through to Library
// like any other unknown text.
app::PageType TrackerAppAnalytics::DeepLinkPageType(std::string_view detail) {
    if (detail == "daily") return app::PageType::Daily;
    if (detail == "myArt") return app::PageType::Gallery;
    if (detail == "setting") return app::PageType::Setting;
    return app::PageType::Library;
}

void TrackerAppAnalytics::DeepLinkGoPage(const std::string& detail) {
    const app::PageType page = DeepLinkPageType(detail);
    // Library is both a real target and the fallback, so only the text itself tells a proper
    // "library" link from an unknown page.
    if (page == app::PageType::Library && detail != "library")
        app::DebugLogger::LogWarning("deep link to the unknown page \"" + detail + "\" opens the library", kPushTag);
    _bus->SendEvent(app::ComEventDeepLinkShowUI{page});
}

// The page event goes out before the category event, so the library is requested first. The
// category text is passed on unchecked.
void TrackerAppAnalytics::DeepLinkGoCategory(const std::string& detail) {
    _bus->SendEvent(app::ComEventDeepLinkShowUI{app::PageType::Library});
    _bus->SendEvent(app::ComEventGoCategory{detail});
}

void TrackerAppAnalytics::DeepLinkGoLevel(const std::string& detail) {
    _bus->SendEvent(app::ComEventDeepLinkShowUI{app::PageType::Library});
    // The level opener is optional; without one the link ends at the library page.
    if (_openLevel) async::Spawn(_openLevel(detail), "DeepLinkGoLevel");
}

bool TrackerAppAnalytics::IsWebAddress(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (StartsWithNoCase(url, scheme) && url.size() > scheme.size()) return true;
    }
    return false;
}

void TrackerAppAnalytics::DeepLinkGoWeb(const std::string& detail) {
    // Any other scheme (file:, intent:, javascript:) could reach far more than a web page.
    if (!IsWebAddress(detail)) {
        app::DebugLogger::LogWarning("deep link to \"" + detail + "\" is not a web address; dropped", kPushTag);
        return;
    }
    auto* device = _bus->Services().native.device;
    // The null test must stay first, as it guards the call. A missing device service and a refused
    // address end in the same warning.
    if (!device || !device->OpenUrl(detail)) app::DebugLogger::LogWarning("cannot open " + detail, kPushTag);
}

}  // namespace hp::analytics
