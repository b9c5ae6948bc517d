#include "content-publish/Publisher.h"

#include <fstream>

#include "content-publish/GamePaging.h"
#include "content-publish/NginxConfig.h"
#include "content-server/CatalogAnswers.h"
#include "content-server/ContentApi.h"

namespace hp::contentpublish {

namespace {

std::string PageName(std::int32_t maxCount, std::int32_t startFrom) {
    return std::to_string(maxCount) + "-" + std::to_string(startFrom) + ".json";
}

}  // namespace

std::string WriteText(const std::filesystem::path& path, const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return "cannot create " + path.parent_path().string() + ": " + error.message();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file) return "cannot write " + path.string();
    return "";
}

std::string Publish(const contentserver::ContentCatalog& catalog, const app::BuildSettings& settings,
                    const PublishOptions& options) {
    std::error_code error;
    if (std::filesystem::exists(options.out, error) && !std::filesystem::is_empty(options.out, error))
        return options.out.string() + " is not empty; publish into a new folder";

    const auto www = options.out / "www";
    const auto api = www / "_api";
    contentserver::CatalogAnswers answers(catalog, options.baseAddress);
    std::string failed;
    auto write = [&](const std::filesystem::path& path, const std::string& text) {
        if (failed.empty()) failed = WriteText(path, text);
    };

    write(api / "launch.json", answers.Launch());

    // Fallbacks the nginx configuration picks: an unknown category, a page past its list's end, no level yet.
    write(api / "library" / "unknown.json", "[]");
    write(api / "library" / "end.json", "[]");
    write(api / "daily" / "end.json", "[]");
    for (const auto& category : catalog.Categories()) {
        const auto folder = api / "library" / std::to_string(category.Id);
        for (auto start : PageStarts(category.Levels.size(), kCategoryPageSize))
            write(folder / PageName(kCategoryPageSize, start),
                  answers.CategoryPage(category.Id, kCategoryPageSize, start));
    }

    write(api / "daily" / "none.json", "[]");
    const auto days = catalog.OnlineDays();
    for (auto day : days) {
        const std::int64_t timeRecord = day * contentserver::kSecondsPerDay;
        const auto folder = api / "daily" / DailyFolder(day);
        for (auto start : PageStarts(catalog.DailyLevels(timeRecord).size(), kDailyPageSize))
            write(folder / PageName(kDailyPageSize, start), answers.DailyPage(timeRecord, kDailyPageSize, start));
    }

    for (const auto& level : catalog.Levels())
        write(api / "level" / (level.Uuid + ".json"), *answers.LevelDetail(level.Uuid));
    if (!failed.empty()) return failed;

    for (const auto& file : catalog.Files()) {
        const auto target = www / "files" / file;
        std::filesystem::create_directories(target.parent_path(), error);
        if (!error) std::filesystem::copy_file(catalog.Directory() / file, target, error);
        if (error) return "cannot copy " + file + " into " + target.string() + ": " + error.message();
    }

    NginxInputs inputs;
    inputs.paths = contentserver::ApiPaths::From(settings);
    for (const auto& category : catalog.Categories())
        inputs.categories.push_back({std::to_string(category.Id), category.Levels.size()});
    for (auto day : days)
        inputs.onlineDays.push_back({day, catalog.DailyLevels(day * contentserver::kSecondsPerDay).size()});
    inputs.root = options.nginxRoot.empty() ? std::filesystem::absolute(www) : options.nginxRoot;
    write(options.out / "nginx" / "hueprint-maps.conf", NginxMaps(inputs));
    write(options.out / "nginx" / "hueprint-locations.conf", NginxLocations(inputs));
    return failed;
}

}  // namespace hp::contentpublish
