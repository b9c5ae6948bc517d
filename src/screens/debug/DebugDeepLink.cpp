/*
 * Turns a typed JSON link into bus events or a call that opens a web address. The text is parsed
 * before anything else, so a malformed one brings the toast even while a level is open. A
 * well-formed link is then dropped without a word during a level, and otherwise followed by its
 * action.
 */
#include "screens/debug/DebugDeepLink.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "app/AppModel.h"
#include "app/AppServices.h"
#include "app/BusEvents.h"
#include "app/DebugLogger.h"

namespace hp::screens {

namespace {

constexpr std::string_view kLogTag = "DebugDeepLink";

struct DebugPushJson {
    std::string action;
    std::string detail;
};

std::optional<DebugPushJson> Parse(std::string_view json) {
    // The last argument turns exceptions off: broken JSON gives a discarded value, which is no
    // object and so ends in nullopt below.
    const auto parsed = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    const auto action = parsed.find("action");
    const auto detail = parsed.find("detail");
    // Both fields must be there as strings, so a detail of 3 without quotes is refused; further
    // fields are ignored.
    if (action == parsed.end() || detail == parsed.end() || !action->is_string() || !detail->is_string())
        return std::nullopt;
    return DebugPushJson{action->get<std::string>(), detail->get<std::string>()};
}

// A name that matches none of these falls back to the library.
app::PageType PageByName(std::string_view name) {
    if (name == "daily") return app::PageType::Daily;
    if (name == "myArt") return app::PageType::Gallery;
    if (name == "setting") return app::PageType::Setting;
    return app::PageType::Library;
}

}  // namespace

void DebugPushDeepLink(app::MainBus& bus, std::string_view json) {
    const std::optional<DebugPushJson> link = Parse(json);
    if (!link) {
        bus.SendEvent(app::ComEventShowToast{"The json is invalid", 0});
        return;
    }
    if (bus.GetModel<app::AppModel>().InGaming) return;
    if (link->action == "page") {
        bus.SendEvent(app::ComEventDeepLinkShowUI{PageByName(link->detail)});
    } else if (link->action == "category") {
        // The page is asked for before the category that is to be shown on it.
        bus.SendEvent(app::ComEventDeepLinkShowUI{app::PageType::Library});
        bus.SendEvent(app::ComEventGoCategory{link->detail});
    } else if (link->action == "web") {
        if (!bus.Services().native.device->OpenUrl(link->detail))
            app::DebugLogger::LogWarning("the system did not open " + link->detail, kLogTag);
    } else {
        // A level link needs the level request the push messages' handler makes.
        app::DebugLogger::LogWarning("no debug handling for the action " + link->action, kLogTag);
    }
}

}  // namespace hp::screens
