#include "content-publish/TreeCheck.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "content-publish/GamePaging.h"
#include "content-server/ContentApi.h"
#include "content/ApiSignature.h"

namespace hp::contentpublish {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct Answer {
    std::string error;  // empty when the server answered
    long status = 0;
    std::string body;
};

// One connection for the whole check: libcurl keeps it alive between requests on one handle.
class Fetcher {
public:
    Fetcher(const std::string& origin, const std::filesystem::path& extraCaBundle)
        : _curl(curl_easy_init(), curl_easy_cleanup), _origin(origin) {
        curl_easy_setopt(_curl.get(), CURLOPT_CONNECTTIMEOUT, 10L);
        curl_easy_setopt(_curl.get(), CURLOPT_TIMEOUT, 60L);
        curl_easy_setopt(_curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(_curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(_curl.get(), CURLOPT_WRITEFUNCTION, &Fetcher::Collect);
        if (!extraCaBundle.empty()) {
            // Beside the system's authorities, not instead of them.
            _caBundle = extraCaBundle.string();
            curl_easy_setopt(_curl.get(), CURLOPT_CAINFO, _caBundle.c_str());
            curl_easy_setopt(_curl.get(), CURLOPT_CAPATH, "/etc/ssl/certs");
        }
    }

    Answer Get(const std::string& target) {
        Answer answer;
        const std::string url = _origin + target;
        curl_easy_setopt(_curl.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(_curl.get(), CURLOPT_WRITEDATA, &answer.body);
        if (CURLcode code = curl_easy_perform(_curl.get()); code != CURLE_OK) {
            answer.error = curl_easy_strerror(code);
            return answer;
        }
        curl_easy_getinfo(_curl.get(), CURLINFO_RESPONSE_CODE, &answer.status);
        return answer;
    }

private:
    static size_t Collect(char* data, size_t size, size_t count, void* body) {
        static_cast<std::string*>(body)->append(data, size * count);
        return size * count;
    }

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> _curl;
    std::string _origin;
    std::string _caBundle;
};

std::optional<std::int64_t> Number(std::string_view text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A page file "<maxCount>-<startFrom>.json".
struct PageName {
    std::int64_t maxCount = 0, startFrom = 0;
};
std::optional<PageName> ReadPageName(const std::filesystem::path& file) {
    if (file.extension() != ".json") return std::nullopt;
    const std::string stem = file.stem().string();
    const auto dash = stem.find('-');
    if (dash == std::string::npos) return std::nullopt;
    auto maxCount = Number(std::string_view(stem).substr(0, dash));
    auto startFrom = Number(std::string_view(stem).substr(dash + 1));
    if (!maxCount || !startFrom) return std::nullopt;
    return PageName{*maxCount, *startFrom};
}

// A request of the game and the bytes the tree says it is answered with.
struct Expected {
    std::string target;
    std::filesystem::path file;
};

class Pages {
public:
    Pages(const app::BuildSettings& settings, std::filesystem::path api)
        : _settings(settings), _paths(contentserver::ApiPaths::From(settings)), _api(std::move(api)) {}

    std::vector<Expected> All() const {
        std::vector<Expected> pages;
        const std::string now = std::to_string(std::time(nullptr));
        pages.push_back({Signed(_paths.Launch, {{"appInfoIdentifier", _settings.AppClientID},
                                                 {"lang", "en"},
                                                 {"softwareVersion", _settings.Version},
                                                 {"timeRecord", now},
                                                 {"zoneOfTime", "Etc/GMT"}}),
                         _api / "launch.json"});
        for (const auto& folder : Folders(_api / "library"))
            for (const auto& [page, file] : PageFiles(folder))
                pages.push_back({Signed(_paths.Library, {{"categoryId", folder.filename().string()},
                                                         {"maxCount", std::to_string(page.maxCount)},
                                                         {"startFrom", std::to_string(page.startFrom)},
                                                         {"timeRecord", now},
                                                         {"zoneOfTime", "Etc/GMT"}}),
                                 file});
        for (const auto& folder : Folders(_api / "daily")) {
            const std::string name = folder.filename().string();
            auto day = name.starts_with("day-") ? Number(std::string_view(name).substr(4)) : std::nullopt;
            if (!day) continue;
            for (const auto& [page, file] : PageFiles(folder))
                pages.push_back({Signed(_paths.Daily, {{"appInfoIdentifier", _settings.AppClientID},
                                                       {"maxCount", std::to_string(page.maxCount)},
                                                       {"startFrom", std::to_string(page.startFrom)},
                                                       {"timeRecord", std::to_string(*day * kSecondsPerDay)},
                                                       {"zoneOfTime", "Etc/GMT"}}),
                                 file});
        }
        for (const auto& file : Files(_api / "level"))
            if (file.extension() == ".json")
                pages.push_back({Signed(_paths.Level, {{"appInfoIdentifier", _settings.AppClientID},
                                                       {"paint_stamp", file.stem().string()}}),
                                 file});
        return pages;
    }

private:
    std::string Signed(const std::string& path, transfer::QueryParams params) const {
        if (path != _paths.Level) {
            params["element_type"] = "one";
            params["response_payload"] = "one";
        }
        return path + transfer::BuildSignedQuery(params, _settings.PublicSign);
    }

    static std::vector<std::filesystem::path> Sorted(const std::filesystem::path& dir, bool folders) {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(dir, error))
            if (entry.is_directory() == folders) found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }
    static std::vector<std::filesystem::path> Folders(const std::filesystem::path& dir) { return Sorted(dir, true); }
    static std::vector<std::filesystem::path> Files(const std::filesystem::path& dir) { return Sorted(dir, false); }

    static std::vector<std::pair<PageName, std::filesystem::path>> PageFiles(const std::filesystem::path& folder) {
        std::vector<std::pair<PageName, std::filesystem::path>> pages;
        for (const auto& file : Files(folder))
            if (auto page = ReadPageName(file)) pages.emplace_back(*page, file);
        return pages;
    }

    const app::BuildSettings& _settings;
    contentserver::ApiPaths _paths;
    std::filesystem::path _api;
};

std::vector<Expected> CatalogueFiles(const std::filesystem::path& files) {
    std::vector<Expected> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(files, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file())
            found.push_back({"/files/" + std::filesystem::relative(it->path(), files).generic_string(), it->path()});
    std::sort(found.begin(), found.end(), [](const Expected& a, const Expected& b) { return a.target < b.target; });
    return found;
}

}  // namespace

TreeCheckReport CheckPublishedTree(const app::BuildSettings& settings, const TreeCheckOptions& options) {
    TreeCheckReport report;
    const auto www = options.tree / "www";
    if (!std::filesystem::is_regular_file(www / "_api" / "launch.json")) {
        report.problems.push_back((www / "_api" / "launch.json").string() + " is missing: is this a published tree?");
        return report;
    }
    Fetcher fetcher(options.origin, options.extraCaBundle);

    auto compare = [&](const Expected& expected, int& count) {
        ++count;
        const Answer answer = fetcher.Get(expected.target);
        if (!answer.error.empty()) {
            report.problems.push_back(expected.target + ": no answer (" + answer.error + ")");
        } else if (answer.status != 200) {
            report.problems.push_back(expected.target + ": answered " + std::to_string(answer.status));
        } else if (answer.body != ReadWhole(expected.file)) {
            report.problems.push_back(expected.target + ": " + std::to_string(answer.body.size()) +
                                      " bytes that differ from " + expected.file.string());
        }
    };
    for (const auto& page : Pages(settings, www / "_api").All()) compare(page, report.pages);
    for (const auto& file : CatalogueFiles(www / "files")) compare(file, report.files);
    return report;
}

}  // namespace hp::contentpublish
