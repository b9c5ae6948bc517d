#include "content-server/CatalogAnswers.h"

#include <algorithm>

namespace hp::contentserver {

CatalogAnswers::CatalogAnswers(const ContentCatalog& catalog, std::string baseAddress)
    : _catalog(catalog), _baseAddress(std::move(baseAddress)) {
    transfer::ApiLaunchStruct launch;
    launch.kite_flying.emplace();
    for (const auto& banner : catalog.Banners()) {
        transfer::LaunchBannerStruct record;
        record.footprint_marker = banner.Id;
        record.chain_moniker = banner.Name;
        record.mold_form = banner.Action;
        record.spider_web = banner.Param;
        record.desert_mirage = FileAddress(banner.Image);
        record.tongue_canvas = banner.DisplayName;
        launch.kite_flying->push_back(std::move(record));
    }
    launch.pigeon_hole.emplace();
    for (const auto& category : catalog.Categories()) {
        transfer::LaunchCategoryStruct record;
        record.footprint_marker = category.Id;
        record.pigeonhole_stamp = category.Uuid;
        record.pigeonhole_title = category.Name;
        record.tongue_pigeonhole_title = category.DisplayName;
        launch.pigeon_hole->push_back(std::move(record));
    }
    launch.param_config = catalog.ParamConfig();
    _launch = transfer::ToJson(launch).dump();

    _records.reserve(catalog.Levels().size());
    for (const auto& level : catalog.Levels()) _records.push_back(transfer::ToJson(Record(level)).dump());
}

std::string CatalogAnswers::FileAddress(const std::string& relativePath) const {
    return _baseAddress + "/files/" + relativePath;
}

transfer::LibraryLevelStruct CatalogAnswers::Record(const CatalogLevel& level) const {
    transfer::LibraryLevelStruct record;
    record.paint_stamp = level.Uuid;
    record.canvas_size = level.Size;
    record.paint_color = level.Color;
    record.internet_calendar = level.Online;
    record.edge_stamp = level.Tag;
    record.key_type = level.Lock;
    record.image512_link = FileAddress(level.Thumbnail);
    record.cell_titles = level.CategoryNames;
    record.compressed_art_v2 = FileAddress(level.Package);
    return record;
}

std::string CatalogAnswers::CategoryPage(std::int64_t categoryId, std::int32_t maxCount, std::int32_t startFrom) const {
    const CatalogCategory* category = _catalog.FindCategory(categoryId);
    if (!category) return "[]";
    return Page(category->Levels, maxCount, startFrom);
}

std::string CatalogAnswers::DailyPage(std::int64_t timeRecord, std::int32_t maxCount, std::int32_t startFrom) const {
    return Page(_catalog.DailyLevels(timeRecord), maxCount, startFrom);
}

std::optional<std::string> CatalogAnswers::LevelDetail(std::string_view uuid) const {
    auto index = _catalog.FindLevel(uuid);
    if (!index) return std::nullopt;
    return _records[*index];
}

// The records are joined as they were written once, which gives the same text as writing the array whole.
std::string CatalogAnswers::Page(std::span<const std::size_t> levels, std::int32_t maxCount,
                                 std::int32_t startFrom) const {
    const std::size_t first = std::min(levels.size(), static_cast<std::size_t>(std::max(startFrom, 0)));
    const std::size_t end = std::min(levels.size(), first + static_cast<std::size_t>(std::max(maxCount, 0)));
    std::size_t length = 2;
    for (std::size_t i = first; i < end; ++i) length += _records[levels[i]].size() + 1;
    std::string page;
    page.reserve(length);
    page += '[';
    for (std::size_t i = first; i < end; ++i) {
        if (i > first) page += ',';
        page += _records[levels[i]];
    }
    page += ']';
    return page;
}

}  // namespace hp::contentserver
