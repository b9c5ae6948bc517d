// hueprint-content: makes things from a content directory (see tools/content-server/README.md).
//   hueprint-content publish DIR OUT [--base-url URL] [--nginx-root PATH] [--config FILE]
//   hueprint-content offline DIR OUT [--time SECONDS] [--config FILE]
//   hueprint-content check TREE URL [--ca-bundle FILE] [--config FILE]
//   hueprint-content tls OUTDIR
//   hueprint-content events --content DIR [--since T] [--name N]
//   hueprint-content push --server URL (--token T | --all) --action ACTION --detail DETAIL [--ca-bundle FILE]

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ctime>
#include <map>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/BuildSettings.h"
#include "content-publish/LocalAuthority.h"
#include "content-publish/OfflineContent.h"
#include "content-publish/Publisher.h"
#include "content-publish/PushSender.h"
#include "content-publish/TreeCheck.h"
#include "content-server/CollectedEventStore.h"
#include "content-server/ContentCatalog.h"
#include "content-server/PushStore.h"
#include "platform/fs/ExecutableDirectory.h"

namespace {

constexpr const char* kUsage =
    "usage: hueprint-content publish DIR OUT [--base-url URL] [--nginx-root PATH] [--config FILE]\n"
    "         the content as a static tree with an nginx configuration, in the new folder OUT\n"
    "       hueprint-content offline DIR OUT [--time SECONDS] [--config FILE]\n"
    "         the game's offline first-launch content, as OUT/init_data/, for a server at any address\n"
    "       hueprint-content check TREE URL [--ca-bundle FILE] [--config FILE]\n"
    "         asks the server at URL for every page and file of the published TREE; each must be identical\n"
    "       hueprint-content tls OUTDIR\n"
    "         a local authority (ca.pem) and a loopback certificate (server.pem, server.key)\n"
    "       hueprint-content events --content DIR [--since T] [--name N]\n"
    "         the analytics events the server collected beside DIR, one JSON line each, in arrival order\n"
    "       hueprint-content push --server URL (--token T | --all) --action ACTION --detail DETAIL\n"
    "                             [--ca-bundle FILE] [--config FILE]\n"
    "         a push message with a deep link, to one game's push token or to every token that subscribed\n"
    "  --base-url URL    the address the game reaches the content at (default: ServerHost of the build settings)\n"
    "  --ca-bundle FILE  an authority to trust besides the system's (a local content server's tls/ca.pem)\n"
    "  --nginx-root PATH where OUT/www will be on the web server (default: OUT/www here)\n"
    "  --time SECONDS    the local time the first daily page is made for (default: now)\n"
    "  --config FILE     the build settings (default: the build's config/hueprint.json)\n"
    "  --since T         only events that happened at or after T (ISO 8601 UTC, \"2027-01-02T08:00:00Z\")\n"
    "  --name N          only events named N\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "hueprint-content: %s\n", message.c_str());
    return 1;
}

int Usage(const std::string& message) {
    std::fprintf(stderr, "hueprint-content: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// The local wall-clock time in seconds since 1970 taken as if it were UTC, as the game sends it.
std::int64_t LocalSecondsNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::int64_t>(timegm(&local));
}

int ListEvents(const std::vector<std::string>& arguments) {
    std::optional<std::string> content;
    hp::contentserver::CollectedEventStore::Filter filter;
    for (std::size_t i = 1; i < arguments.size(); i += 2) {
        const std::string& name = arguments[i];
        if (i + 1 >= arguments.size()) return Usage(name + " needs a value");
        if (name == "--content") {
            content = arguments[i + 1];
        } else if (name == "--since") {
            filter.Since = arguments[i + 1];
        } else if (name == "--name") {
            filter.Name = arguments[i + 1];
        } else {
            return Usage("unknown argument " + name);
        }
    }
    if (!content) return Usage("events needs --content DIR");
    const auto path = std::filesystem::path(*content) / hp::contentserver::CollectedEventStore::kFileName;
    if (!std::filesystem::exists(path)) return 0;  // nothing collected yet
    const hp::Result<void> listed =
        hp::contentserver::CollectedEventStore::List(path, filter, [](const hp::contentserver::CollectedEvent& event) {
            nlohmann::ordered_json line = {{"id", event.Id},          {"service", event.Service},
                                           {"name", event.Name},      {"time", event.Time},
                                           {"received", event.Received}, {"event", nlohmann::json::parse(event.Record, nullptr, false)}};
            std::printf("%s\n", line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        });
    return listed ? 0 : Fail(listed.ErrorText());
}

int SendPush(const std::vector<std::string>& arguments) {
    std::map<std::string, std::string> options;
    bool all = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--all") {
            all = true;
            continue;
        }
        const bool known = name == "--server" || name == "--token" || name == "--action" || name == "--detail" ||
                           name == "--ca-bundle" || name == "--config";
        if (!known) return Usage("unknown argument " + name);
        if (i + 1 >= arguments.size()) return Usage(name + " needs a value");
        options[name] = arguments[++i];
    }
    for (const char* required : {"--server", "--action", "--detail"})
        if (!options.contains(required)) return Usage(std::string("push needs ") + required);
    if (all == options.contains("--token")) return Usage("push needs either --token T or --all");
    const std::optional<std::string> config =
        options.contains("--config") ? std::optional(options["--config"]) : std::nullopt;
    auto settings = hp::app::BuildSettings::Load(hp::app::BuildSettings::Locate(config, hp::fs::ExecutableDirectory()));
    if (!settings) return Fail(settings.ErrorText());
    hp::contentpublish::PushOrder order{options["--server"], std::nullopt, options["--action"], options["--detail"],
                                        settings->PushKey, options["--ca-bundle"]};
    if (!all) {
        if (!hp::contentserver::PushStore::ValidTopic(options["--token"]))
            return Usage("a token is 1 to 64 of A-Z a-z 0-9 - _");
        order.token = options["--token"];
    }
    auto sent = hp::contentpublish::SendPush(order);
    if (!sent.error.empty()) return Fail(sent.error);
    std::printf("%s\n", sent.answer.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace hp;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) return Usage("no command");
    const std::string command = arguments[0];

    if (command == "tls") {
        if (arguments.size() != 2) return Usage("tls takes one folder");
        auto error = contentpublish::MakeLocalAuthority(arguments[1]);
        return error.empty() ? 0 : Fail(error);
    }
    if (command == "events") return ListEvents(arguments);
    if (command == "push") return SendPush(arguments);
    if (command != "publish" && command != "offline" && command != "check")
        return Usage("unknown command " + command);
    if (arguments.size() < 3) return Usage(command + (command == "check" ? " needs TREE and URL" : " needs DIR and OUT"));

    std::map<std::string, std::string> options;
    for (std::size_t i = 3; i < arguments.size(); i += 2) {
        const std::string& name = arguments[i];
        bool known = name == "--config" || (command == "publish" && (name == "--base-url" || name == "--nginx-root")) ||
                     (command == "offline" && name == "--time") || (command == "check" && name == "--ca-bundle");
        if (!known) return Usage("unknown argument " + name);
        if (i + 1 >= arguments.size()) return Usage(name + " needs a value");
        options[name] = arguments[i + 1];
    }
    auto option = [&](const std::string& name) -> std::optional<std::string> {
        auto it = options.find(name);
        return it == options.end() ? std::nullopt : std::optional(it->second);
    };

    auto settings = app::BuildSettings::Load(app::BuildSettings::Locate(option("--config"), fs::ExecutableDirectory()));
    if (!settings) return Fail(settings.ErrorText());
    if (command == "check") {
        std::string origin = arguments[2];
        while (!origin.empty() && origin.back() == '/') origin.pop_back();
        auto report = contentpublish::CheckPublishedTree(
            *settings, {arguments[1], origin, option("--ca-bundle").value_or("")});
        for (const auto& problem : report.problems) std::fprintf(stderr, "  %s\n", problem.c_str());
        std::printf("%s: %d pages and %d files asked of %s, %zu not answered identically\n", arguments[1].c_str(),
                    report.pages, report.files, origin.c_str(), report.problems.size());
        return report.Ok() ? 0 : 1;
    }
    auto loaded = contentserver::ContentCatalog::Load(arguments[1]);
    if (!loaded) return Fail(loaded.ErrorText());
    std::string error;
    if (command == "publish") {
        std::string baseAddress = option("--base-url").value_or(settings->ServerHost);
        while (!baseAddress.empty() && baseAddress.back() == '/') baseAddress.pop_back();
        error = contentpublish::Publish(*loaded, *settings,
                                        {arguments[2], baseAddress, option("--nginx-root").value_or("")});
    } else {
        std::int64_t timeRecord = LocalSecondsNow();
        if (auto text = option("--time")) {
            auto [end, failed] = std::from_chars(text->data(), text->data() + text->size(), timeRecord);
            if (failed != std::errc() || end != text->data() + text->size())
                return Usage("--time must be whole seconds, not " + *text);
        }
        error = contentpublish::WriteOfflineContent(*loaded, {arguments[2], timeRecord});
    }
    return error.empty() ? 0 : Fail(error);
}
