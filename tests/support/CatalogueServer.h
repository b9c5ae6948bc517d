// CatalogueServer: the game's catalogue API over plain HTTP on 127.0.0.1 for tests — the launch document
// the test sets and category pages of generated level records — and the helpers that write such answers.
// Header-only; the server answers on its own thread, the test drives it from the test thread.
#pragma once

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/support/ScriptedServer.h"

namespace hp::test {

// A level record as the server writes it.
inline nlohmann::ordered_json LevelRecord(const std::string& uuid, int tag = 0, const std::string& titles = "") {
    return {{"paint_stamp", uuid},
            {"canvas_size", "normal"},
            {"paint_color", "colored"},
            {"internet_calendar", 1767225600},
            {"edge_stamp", tag},
            {"key_type", 0},
            {"image512_link", "https://content.test/files/" + uuid + ".webp"},
            {"cell_titles", titles},
            {"compressed_art_v2", "https://content.test/files/" + uuid + ".zip"}};
}

// `count` records "<prefix>-<first>" onwards, as one page.
inline std::string Page(const std::string& prefix, int first, int count, int tag = 0) {
    auto page = nlohmann::ordered_json::array();
    for (int i = first; i < first + count; ++i) page.push_back(LevelRecord(prefix + "-" + std::to_string(i), tag));
    return page.dump();
}

// A daily record: a level that went online at `online` (seconds since 1970, no time zone).
inline nlohmann::ordered_json DailyRecord(const std::string& uuid, long long online) {
    auto record = LevelRecord(uuid);
    record["internet_calendar"] = online;
    return record;
}

// A launch document with the given categories (id, uuid, name) and one banner that opens the daily page.
inline std::string LaunchDocument(const std::vector<std::tuple<int, std::string, std::string>>& categories,
                                  std::optional<nlohmann::ordered_json> paramConfig = std::nullopt) {
    nlohmann::ordered_json launch;
    launch["kite_flying"] = nlohmann::ordered_json::array(
        {{{"footprint_marker", 1}, {"mold_form", 5}, {"spider_web", ""}, {"desert_mirage", "https://b.test/1.webp"}}});
    launch["pigeon_hole"] = nlohmann::ordered_json::array();
    for (const auto& [id, uuid, name] : categories)
        launch["pigeon_hole"].push_back({{"footprint_marker", id},
                                         {"pigeonhole_stamp", uuid},
                                         {"pigeonhole_title", name},
                                         {"tongue_pigeonhole_title", name + "!"}});
    if (paramConfig) launch["param_config"] = *paramConfig;
    return launch.dump();
}

// The value of one parameter in a request target, or -1.
inline int QueryNumber(const std::string& target, const std::string& name) {
    auto at = target.find(name + "=");
    if (at == std::string::npos) return -1;
    return std::stoi(target.substr(at + name.size() + 1));
}

// The content server's API over plain HTTP on 127.0.0.1: the launch document the test sets, and category
// pages of `levels` generated records ("c<id>-<n>") cut by maxCount and startFrom, and the daily list the
// test sets. A reply the test forces
// answers every request instead. The game reaches it through an upper-case "HTTP://" host, which the
// network system's https rule leaves alone.
class CatalogueServer {
public:
    CatalogueServer() : _server([this](const ServerRequest& request, int) { return Answer(request); }) {}

    std::string Host() const { return "HTTP://127.0.0.1:" + std::to_string(_server.Port()); }

    void SetLaunch(std::string body) {
        std::lock_guard lock(_mutex);
        _launch = std::move(body);
    }
    void SetCategory(int id, int levels) {
        std::lock_guard lock(_mutex);
        _levels[id] = levels;
    }
    // The daily list, newest first, cut by maxCount and startFrom.
    void SetDaily(std::vector<nlohmann::ordered_json> records) {
        std::lock_guard lock(_mutex);
        _daily = std::move(records);
    }
    void Force(std::optional<ServerReply> reply) {
        std::lock_guard lock(_mutex);
        _forced = std::move(reply);
    }

    // The startFrom of every page request so far, in order.
    std::vector<int> PageOffsets() const {
        std::vector<int> offsets;
        for (const auto& request : _server.Requests())
            if (request.Target.find("maxCount=") != std::string::npos)
                offsets.push_back(QueryNumber(request.Target, "startFrom"));
        return offsets;
    }
    // The startFrom of every daily page request so far, in order.
    std::vector<int> DailyOffsets() const {
        std::vector<int> offsets;
        for (const auto& request : _server.Requests())
            if (IsDaily(request.Target)) offsets.push_back(QueryNumber(request.Target, "startFrom"));
        return offsets;
    }
    int LaunchRequests() const {
        int count = 0;
        for (const auto& request : _server.Requests())
            count += request.Target.find("softwareVersion=") != std::string::npos ? 1 : 0;
        return count;
    }

private:
    // A daily page request: a page without a category.
    static bool IsDaily(const std::string& target) {
        return target.find("maxCount=") != std::string::npos && target.find("categoryId=") == std::string::npos;
    }

    ServerReply Answer(const ServerRequest& request) {
        std::lock_guard lock(_mutex);
        if (_forced) return *_forced;
        if (request.Target.find("softwareVersion=") != std::string::npos) return {.Body = _launch};
        if (IsDaily(request.Target)) {
            const auto from = static_cast<std::size_t>(std::max(0, QueryNumber(request.Target, "startFrom")));
            const auto count = static_cast<std::size_t>(std::max(0, QueryNumber(request.Target, "maxCount")));
            auto page = nlohmann::ordered_json::array();
            for (std::size_t i = from; i < _daily.size() && i < from + count; ++i) page.push_back(_daily[i]);
            return {.Body = page.dump()};
        }
        int id = QueryNumber(request.Target, "categoryId");
        int count = QueryNumber(request.Target, "maxCount");
        int from = QueryNumber(request.Target, "startFrom");
        int total = _levels.count(id) ? _levels[id] : 0;
        int size = std::max(0, std::min(count, total - from));
        std::string prefix = "c";  // built in steps: GCC 12 warns falsely about "c" + std::to_string(id) here
        prefix += std::to_string(id);
        return {.Body = Page(prefix, from, size)};
    }

    std::mutex _mutex;
    std::string _launch = LaunchDocument({{1, "for-you", "For You"}});
    std::map<int, int> _levels;
    std::vector<nlohmann::ordered_json> _daily;
    std::optional<ServerReply> _forced;
    hp::test::ScriptedServer _server;  // last: its thread calls Answer, which uses the fields above
};

}  // namespace hp::test
