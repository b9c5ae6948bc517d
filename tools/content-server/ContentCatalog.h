// ContentCatalog: a content directory as the content server and the publisher see it — the categories in
// display order, the levels with their attributes, online dates and files, the banners and the remote
// configuration, read from DIR/catalog.json (the format is in tools/content-server/README.md) and checked
// whole before anything is served. Immutable once loaded; any thread may read it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Result.h"

namespace hp::contentserver {

inline constexpr std::int64_t kSecondsPerDay = 86400;

struct CatalogLevel {
    std::string Uuid;
    std::string Size;   // "normal" or "wallpaper"
    std::string Color;  // "normal" or "colored"
    std::int32_t Tag = 1;
    std::int32_t Lock = 0;
    std::int64_t Online = 0;    // seconds since 1970-01-01, local wall-clock time
    std::string CategoryNames;  // the names of the categories the level lists, joined with ","
    std::string Package;        // file path relative to the content directory
    std::string Thumbnail;      // file path relative to the content directory
};

struct CatalogCategory {
    std::int32_t Id = 0;
    std::string Uuid;
    std::string Name;
    std::string DisplayName;
    bool EveryLevel = false;          // lists every level of the catalog ("For You")
    std::vector<std::size_t> Levels;  // indexes into Levels(), newest online date first
};

struct CatalogBanner {
    std::int32_t Id = 0;
    std::string Name;
    std::int32_t Action = 0;
    std::string Param;
    std::string Image;  // file path relative to the content directory
    std::string DisplayName;
};

class ContentCatalog {
public:
    // Reads DIR/catalog.json and checks it, every named file included; a failure names the first problem
    // found, with where it is.
    static Result<ContentCatalog> Load(const std::filesystem::path& directory);
    static Result<ContentCatalog> FromJson(const nlohmann::ordered_json& document,
                                           const std::filesystem::path& directory);

    const std::filesystem::path& Directory() const { return _directory; }
    const std::vector<CatalogCategory>& Categories() const { return _categories; }  // display order
    const std::vector<CatalogLevel>& Levels() const { return _levels; }             // catalog order
    const std::vector<CatalogBanner>& Banners() const { return _banners; }
    const std::optional<nlohmann::ordered_json>& ParamConfig() const { return _paramConfig; }

    const CatalogCategory* FindCategory(std::int64_t id) const;
    // The index of the level in Levels(), or nullopt.
    std::optional<std::size_t> FindLevel(std::string_view uuid) const;

    // Every level, newest online date first (catalog order among equal dates).
    const std::vector<std::size_t>& NewestFirst() const { return _newestFirst; }
    // The daily list of a request made at `timeRecord` (local seconds): the levels whose online day is at
    // or before that day, newest first.
    std::span<const std::size_t> DailyLevels(std::int64_t timeRecord) const;
    // The distinct online days (whole days since 1970), in ascending order.
    std::vector<std::int64_t> OnlineDays() const;

    // Every file the catalog names (packages, thumbnails, banner images), each once, relative paths.
    std::vector<std::string> Files() const;

private:
    std::filesystem::path _directory;
    std::vector<CatalogCategory> _categories;
    std::vector<CatalogLevel> _levels;
    std::vector<CatalogBanner> _banners;
    std::optional<nlohmann::ordered_json> _paramConfig;
    std::vector<std::size_t> _newestFirst;
    std::unordered_map<std::string, std::size_t> _levelByUuid;
};

// Whole days since 1970 of a time in seconds, rounding towards the past.
std::int64_t DayOf(std::int64_t seconds);

}  // namespace hp::contentserver
