#include "content-server/ContentCatalog.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <set>
#include <unordered_set>

#include "app/LevelUuid.h"

namespace hp::contentserver {

namespace {

using Json = nlohmann::ordered_json;

// A failure while reading the manifest; carries where it happened.
struct CatalogError {
    std::string text;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw CatalogError{where + ": " + what}; }

void ExpectOnly(const Json& object, const std::string& where, std::initializer_list<std::string_view> names) {
    if (!object.is_object()) Fail(where, std::string("expected an object, found ") + object.type_name());
    for (const auto& [name, value] : object.items()) {
        if (std::find(names.begin(), names.end(), name) == names.end()) Fail(where, "unknown member \"" + name + "\"");
    }
}

const Json* Find(const Json& object, const char* name) {
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

std::string Text(const Json& object, const char* name, const std::string& where,
                 const std::optional<std::string>& fallback = std::nullopt) {
    const Json* value = Find(object, name);
    if (!value) {
        if (fallback) return *fallback;
        Fail(where, std::string("missing \"") + name + "\"");
    }
    if (!value->is_string()) Fail(where + "." + name, std::string("expected a text, found ") + value->type_name());
    return value->get<std::string>();
}

std::int64_t Integer(const Json& value, const std::string& where, std::int64_t min, std::int64_t max) {
    if (!value.is_number_integer()) Fail(where, std::string("expected an integer, found ") + value.type_name());
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(max))
        Fail(where, "out of range: " + value.dump());
    auto number = value.get<std::int64_t>();
    if (number < min || number > max) Fail(where, "out of range: " + value.dump());
    return number;
}

std::int32_t Int32(const Json& object, const char* name, const std::string& where,
                   std::optional<std::int32_t> fallback = std::nullopt) {
    const Json* value = Find(object, name);
    if (!value) {
        if (fallback) return *fallback;
        Fail(where, std::string("missing \"") + name + "\"");
    }
    return static_cast<std::int32_t>(Integer(*value, where + "." + name, std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max()));
}

std::string OneOf(const Json& object, const char* name, const std::string& where, const std::string& fallback,
                  std::initializer_list<std::string_view> allowed) {
    std::string value = Text(object, name, where, fallback);
    if (std::find(allowed.begin(), allowed.end(), value) == allowed.end())
        Fail(where + "." + name, "\"" + value + "\" is not one of the allowed values");
    return value;
}

// Uuids become file names of the published tree and of the offline content, and parts of URLs.
void CheckUuid(const std::string& value, const std::string& where) {
    if (!app::IsUsableUuid(value))
        Fail(where, "\"" + value + "\" must be 1 to 128 letters, digits, \"-\", \"_\" or \".\", not starting with \".\"");
}

// Files are served under /files/ by their relative path, so the path must be plain and stay in the folder.
std::string FilePath(const Json& object, const char* name, const std::string& where,
                     const std::filesystem::path& directory) {
    std::string path = Text(object, name, where);
    const std::string at = where + "." + name;
    bool plain = !path.empty() && path.size() <= 255 && std::all_of(path.begin(), path.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == '/';
    });
    if (plain) {
        std::size_t start = 0;
        while (plain && start <= path.size()) {
            auto end = std::min(path.find('/', start), path.size());
            std::string_view segment(path.data() + start, end - start);
            plain = !segment.empty() && segment != "." && segment != "..";
            start = end + 1;
        }
    }
    if (!plain)
        Fail(at,
             "\"" + path + "\" must be a relative path of letters, digits, \"-\", \"_\" and \".\" inside the folder");
    std::error_code error;
    if (!std::filesystem::is_regular_file(directory / path, error)) Fail(at, "file " + path + " not found");
    return path;
}

std::int64_t OnlineDate(const Json& object, const std::string& where) {
    const Json* value = Find(object, "online");
    const std::string at = where + ".online";
    if (!value) Fail(where, "missing \"online\"");
    if (value->is_number_integer()) return Integer(*value, at, 0, 100'000'000'000LL);
    if (!value->is_string()) Fail(at, std::string("expected seconds or \"YYYY-MM-DD\", found ") + value->type_name());
    std::string text = value->get<std::string>();
    int year = 0;
    unsigned month = 0, day = 0;
    char tail = 0;
    bool shaped = text.size() == 10 && std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &tail) == 3;
    std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
    if (!shaped || !date.ok() || year < 1970) Fail(at, "\"" + text + "\" is not a date YYYY-MM-DD from 1970 on");
    return std::chrono::sys_days(date).time_since_epoch().count() * kSecondsPerDay;
}

}  // namespace

std::int64_t DayOf(std::int64_t seconds) {
    return seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
}

Result<ContentCatalog> ContentCatalog::Load(const std::filesystem::path& directory) {
    const auto path = directory / "catalog.json";
    std::ifstream file(path, std::ios::binary);
    if (!file) return Error{"cannot open " + path.string()};
    Json document;
    try {
        document = Json::parse(file);
    } catch (const Json::exception& error) {
        return Error{path.string() + " is not JSON: " + error.what()};
    }
    auto result = FromJson(document, directory);
    if (!result) return Error{path.string() + ": " + result.ErrorText()};
    return result;
}

Result<ContentCatalog> ContentCatalog::FromJson(const Json& document, const std::filesystem::path& directory) {
    ContentCatalog catalog;
    catalog._directory = directory;
    try {
        ExpectOnly(document, "catalog", {"categories", "levels", "banners", "param_config"});

        struct Ordered {
            std::int32_t order;
            std::size_t position;
            CatalogCategory category;
        };
        std::vector<Ordered> ordered;
        std::set<std::int32_t> ids;
        std::unordered_set<std::string> uuids;
        const Json* categories = Find(document, "categories");
        if (!categories || !categories->is_array()) Fail("catalog", "\"categories\" must be an array");
        for (std::size_t i = 0; i < categories->size(); ++i) {
            const Json& entry = (*categories)[i];
            const std::string where = "categories[" + std::to_string(i) + "]";
            ExpectOnly(entry, where, {"id", "uuid", "name", "displayName", "order", "everyLevel"});
            CatalogCategory category;
            category.Id = Int32(entry, "id", where);
            category.Uuid = Text(entry, "uuid", where);
            CheckUuid(category.Uuid, where + ".uuid");
            // The offline content keeps each category's first page in a file named after its uuid, beside these.
            if (category.Uuid == "init_data" || category.Uuid == "daily_data" || category.Uuid == "images")
                Fail(where + ".uuid", "\"" + category.Uuid + "\" is reserved");
            category.Name = Text(entry, "name", where);
            category.DisplayName = Text(entry, "displayName", where, category.Name);
            if (const Json* every = Find(entry, "everyLevel")) {
                if (!every->is_boolean()) Fail(where + ".everyLevel", "expected true or false");
                category.EveryLevel = every->get<bool>();
            }
            if (!ids.insert(category.Id).second) Fail(where + ".id", "id " + std::to_string(category.Id) + " repeats");
            if (!uuids.insert(category.Uuid).second) Fail(where + ".uuid", "\"" + category.Uuid + "\" repeats");
            ordered.push_back({Int32(entry, "order", where, static_cast<std::int32_t>(i)), i, std::move(category)});
        }
        std::stable_sort(ordered.begin(), ordered.end(), [](const Ordered& a, const Ordered& b) {
            return a.order != b.order ? a.order < b.order : a.position < b.position;
        });
        for (auto& entry : ordered) catalog._categories.push_back(std::move(entry.category));

        const Json* levels = Find(document, "levels");
        if (!levels || !levels->is_array()) Fail("catalog", "\"levels\" must be an array");
        std::vector<std::vector<std::int32_t>> levelCategories;
        for (std::size_t i = 0; i < levels->size(); ++i) {
            const Json& entry = (*levels)[i];
            const std::string where = "levels[" + std::to_string(i) + "]";
            ExpectOnly(entry, where,
                       {"uuid", "size", "color", "tag", "lock", "online", "categories", "package", "thumbnail"});
            CatalogLevel level;
            level.Uuid = Text(entry, "uuid", where);
            CheckUuid(level.Uuid, where + ".uuid");
            level.Size = OneOf(entry, "size", where, "normal", {"normal", "wallpaper"});
            level.Color = OneOf(entry, "color", where, "normal", {"normal", "colored"});
            level.Tag = Int32(entry, "tag", where, 1);
            level.Lock = Int32(entry, "lock", where, 0);
            level.Online = OnlineDate(entry, where);
            level.Package = FilePath(entry, "package", where, directory);
            level.Thumbnail = FilePath(entry, "thumbnail", where, directory);
            std::vector<std::int32_t> listed;
            if (const Json* names = Find(entry, "categories")) {
                if (!names->is_array()) Fail(where + ".categories", "expected an array of category ids");
                for (std::size_t k = 0; k < names->size(); ++k) {
                    const std::string at = where + ".categories[" + std::to_string(k) + "]";
                    auto id =
                        static_cast<std::int32_t>(Integer((*names)[k], at, std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max()));
                    const CatalogCategory* category = catalog.FindCategory(id);
                    if (!category) Fail(at, "no category has id " + std::to_string(id));
                    if (category->EveryLevel) Fail(at, "category " + std::to_string(id) + " lists every level already");
                    if (std::find(listed.begin(), listed.end(), id) != listed.end())
                        Fail(at, "category " + std::to_string(id) + " is listed twice");
                    listed.push_back(id);
                    if (!level.CategoryNames.empty()) level.CategoryNames += ',';
                    level.CategoryNames += category->Name;
                }
            }
            if (!catalog._levelByUuid.emplace(level.Uuid, i).second)
                Fail(where + ".uuid", "\"" + level.Uuid + "\" repeats");
            catalog._levels.push_back(std::move(level));
            levelCategories.push_back(std::move(listed));
        }

        catalog._newestFirst.resize(catalog._levels.size());
        for (std::size_t i = 0; i < catalog._levels.size(); ++i) catalog._newestFirst[i] = i;
        std::stable_sort(catalog._newestFirst.begin(), catalog._newestFirst.end(), [&](std::size_t a, std::size_t b) {
            return catalog._levels[a].Online > catalog._levels[b].Online;
        });
        for (auto& category : catalog._categories) {
            for (std::size_t index : catalog._newestFirst) {
                const auto& listed = levelCategories[index];
                if (category.EveryLevel || std::find(listed.begin(), listed.end(), category.Id) != listed.end())
                    category.Levels.push_back(index);
            }
        }

        if (const Json* banners = Find(document, "banners")) {
            if (!banners->is_array()) Fail("catalog", "\"banners\" must be an array");
            for (std::size_t i = 0; i < banners->size(); ++i) {
                const Json& entry = (*banners)[i];
                const std::string where = "banners[" + std::to_string(i) + "]";
                ExpectOnly(entry, where, {"id", "name", "action", "param", "image", "displayName"});
                CatalogBanner banner;
                banner.Id = Int32(entry, "id", where);
                banner.Name = Text(entry, "name", where, "");
                banner.Action = Int32(entry, "action", where);
                banner.Param = Text(entry, "param", where, "");
                banner.Image = FilePath(entry, "image", where, directory);
                banner.DisplayName = Text(entry, "displayName", where, banner.Name);
                catalog._banners.push_back(std::move(banner));
            }
        }

        if (const Json* config = Find(document, "param_config")) {
            if (!config->is_object()) Fail("catalog.param_config", "expected an object");
            catalog._paramConfig = *config;
        }
    } catch (const CatalogError& error) {
        return Error{error.text};
    }
    return catalog;
}

const CatalogCategory* ContentCatalog::FindCategory(std::int64_t id) const {
    for (const auto& category : _categories)
        if (category.Id == id) return &category;
    return nullptr;
}

std::optional<std::size_t> ContentCatalog::FindLevel(std::string_view uuid) const {
    auto it = _levelByUuid.find(std::string(uuid));
    if (it == _levelByUuid.end()) return std::nullopt;
    return it->second;
}

std::span<const std::size_t> ContentCatalog::DailyLevels(std::int64_t timeRecord) const {
    // A level is online from the start of its day, so the first one past the end of the request's day ends
    // the unreleased part at the front of the newest-first list.
    const std::int64_t dayEnd = (DayOf(timeRecord) + 1) * kSecondsPerDay;
    auto first = std::partition_point(_newestFirst.begin(), _newestFirst.end(),
                                      [&](std::size_t index) { return _levels[index].Online >= dayEnd; });
    return std::span<const std::size_t>(_newestFirst).subspan(static_cast<std::size_t>(first - _newestFirst.begin()));
}

std::vector<std::int64_t> ContentCatalog::OnlineDays() const {
    std::set<std::int64_t> days;
    for (const auto& level : _levels) days.insert(DayOf(level.Online));
    return {days.begin(), days.end()};
}

std::vector<std::string> ContentCatalog::Files() const {
    std::set<std::string> files;
    for (const auto& level : _levels) {
        files.insert(level.Package);
        files.insert(level.Thumbnail);
    }
    for (const auto& banner : _banners) files.insert(banner.Image);
    return {files.begin(), files.end()};
}

}  // namespace hp::contentserver
