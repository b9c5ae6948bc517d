// Test content for the content server's tests: a content directory made by code (catalog.json with
// categories, levels a day apart, banners and a configuration, and fake package and thumbnail bytes), the
// game's build settings, signed queries as the game makes them, a libcurl GET that also reports the answer's
// headers, and a child process that dies with the test. Header-only; test thread.
#pragma once

#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BuildSettings.h"
#include "content/ApiSignature.h"

namespace hp::test {

// 2026-01-01 00:00:00, the online date of the first level; level i goes online i days later.
inline constexpr std::int64_t kFirstOnline = 1767225600;
inline constexpr std::int64_t kDay = 86400;

inline std::string LevelUuid(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "lvl-%03d", index);
    return name;
}

// Recognisable bytes: position p holds (p * 7 + seed) mod 251, so a shifted or doubled part shows.
inline std::string FakeBytes(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    for (std::size_t p = 0; p < size; ++p) bytes[p] = static_cast<char>((p * 7 + static_cast<std::size_t>(seed)) % 251);
    return bytes;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

// `levels` levels lvl-000..., each `packageSize` bytes of package; categories: 1 "For You" (every level),
// 2 "Even" and 3 "Odd" by the level's number, and 4 "Empty". Level i is online at kFirstOnline + i days.
inline nlohmann::ordered_json WriteContent(const std::filesystem::path& dir, int levels,
                                           std::size_t packageSize = 4096) {
    using Json = nlohmann::ordered_json;
    Json catalog;
    catalog["categories"] = Json::array({
        Json{{"id", 2}, {"uuid", "cat-even"}, {"name", "Even"}, {"order", 1}},
        Json{{"id", 1}, {"uuid", "cat-for-you"}, {"name", "For You"}, {"order", 0}, {"everyLevel", true}},
        Json{{"id", 3}, {"uuid", "cat-odd"}, {"name", "Odd"}, {"displayName", "Odd ones"}, {"order", 2}},
        Json{{"id", 4}, {"uuid", "cat-empty"}, {"name", "Empty"}, {"order", 3}},
    });
    catalog["levels"] = Json::array();
    for (int i = 0; i < levels; ++i) {
        const std::string uuid = LevelUuid(i);
        WriteFile(dir / "packages" / (uuid + ".zip"), FakeBytes(packageSize, i));
        WriteFile(dir / "thumbnails" / (uuid + ".webp"), FakeBytes(300, i + 1000));
        catalog["levels"].push_back(Json{{"uuid", uuid},
                                         {"size", i % 5 == 0 ? "wallpaper" : "normal"},
                                         {"color", "colored"},
                                         {"tag", i % 3 == 0 ? 5 : 0},
                                         {"lock", i % 4},
                                         {"online", kFirstOnline + i * kDay},
                                         {"categories", Json::array({i % 2 == 0 ? 2 : 3})},
                                         {"package", "packages/" + uuid + ".zip"},
                                         {"thumbnail", "thumbnails/" + uuid + ".webp"}});
    }
    WriteFile(dir / "banners" / "daily.webp", FakeBytes(200, 7));
    catalog["banners"] =
        Json::array({Json{{"id", 1}, {"name", "daily"}, {"action", 5}, {"image", "banners/daily.webp"}}});
    catalog["param_config"] = Json{{"ForYouShowDays", 3}, {"ApiCacheValidityTime", 6}};
    WriteFile(dir / "catalog.json", catalog.dump(2));
    return catalog;
}

// The game's own build settings, so that paths and keys are those the game uses.
inline app::BuildSettings GameSettings() {
    auto settings = app::BuildSettings::Load(std::filesystem::path(HP_SOURCE_DIR) / "config" / "hueprint.json");
    if (!settings) throw std::runtime_error(settings.ErrorText());
    return *settings;
}

// The query text (without "?") of a request as the game builds it.
inline std::string SignedQuery(const transfer::QueryParams& params, const app::BuildSettings& settings) {
    return transfer::BuildSignedQuery(params, settings.PublicSign).substr(1);
}

inline transfer::QueryParams PageParams(int categoryId, int maxCount, int startFrom, std::int64_t timeRecord) {
    return {{"categoryId", std::to_string(categoryId)},
            {"maxCount", std::to_string(maxCount)},
            {"startFrom", std::to_string(startFrom)},
            {"timeRecord", std::to_string(timeRecord)},
            {"zoneOfTime", "Etc/GMT"},
            {"element_type", "one"},
            {"response_payload", "one"}};
}

inline transfer::QueryParams DailyParams(int maxCount, int startFrom, std::int64_t timeRecord) {
    return {{"appInfoIdentifier", "32"},
            {"maxCount", std::to_string(maxCount)},
            {"startFrom", std::to_string(startFrom)},
            {"timeRecord", std::to_string(timeRecord)},
            {"zoneOfTime", "Etc/GMT"},
            {"element_type", "one"},
            {"response_payload", "one"}};
}

struct CurlAnswer {
    long status = 0;
    std::string body;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string error;                           // libcurl's, when the transfer failed
};

// One GET with libcurl, trusting `authority` (a PEM file) when given.
inline CurlAnswer CurlGet(const std::string& url, const std::vector<std::string>& headers = {},
                          const std::string& authority = "") {
    CurlAnswer answer;
    CURL* curl = curl_easy_init();
    curl_slist* list = nullptr;
    for (const auto& header : headers) list = curl_slist_append(list, header.c_str());
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    if (!authority.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, authority.c_str());
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t, size_t size, void* out) {
            static_cast<CurlAnswer*>(out)->body.append(data, size);
            return size;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(
        curl, CURLOPT_HEADERFUNCTION, +[](char* data, size_t, size_t size, void* out) {
            std::string line(data, size);
            auto colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                std::string value = line.substr(colon + 1);
                while (!value.empty() && (value.front() == ' ')) value.erase(0, 1);
                while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
                static_cast<CurlAnswer*>(out)->headers[name] = value;
            }
            return size;
        });
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer);
    if (curl_easy_perform(curl) != CURLE_OK) answer.error = error;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return answer;
}

// A program run in the background with its standard output and error in `output`. It gets SIGTERM when
// the object goes, and also when the test process dies, so no server outlives its test.
class BackgroundProgram {
public:
    BackgroundProgram(const std::vector<std::string>& arguments, const std::filesystem::path& output)
        : _output(output) {
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const std::string outputText = output.string();
        _pid = ::fork();
        if (_pid < 0) throw std::runtime_error("fork failed");
        if (_pid == 0) {
            // Only async-signal-safe calls between fork and exec: the test process has threads.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            int out = ::open(outputText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~BackgroundProgram() {
        if (_pid <= 0 || Exited()) return;
        ::kill(_pid, SIGTERM);
        if (!WaitForExit(std::chrono::seconds(3))) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    // The program's output so far.
    std::string Output() const {
        std::ifstream file(_output, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // Waits until the output holds a whole first line and answers it; empty when none came in time.
    std::string FirstLine(std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            std::string text = Output();
            auto end = text.find('\n');
            if (end != std::string::npos) return text.substr(0, end);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "";
    }
    void Terminate() { ::kill(_pid, SIGTERM); }
    // Whether it ended within `limit`; `status` then holds its wait status.
    bool WaitForExit(std::chrono::milliseconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Exited()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return Exited();
    }
    int ExitStatus() const { return _status; }

private:
    bool Exited() {
        if (_exited) return true;
        if (::waitpid(_pid, &_status, WNOHANG) == _pid) _exited = true;
        return _exited;
    }

    std::filesystem::path _output;
    pid_t _pid = -1;
    int _status = 0;
    bool _exited = false;
};

}  // namespace hp::test
