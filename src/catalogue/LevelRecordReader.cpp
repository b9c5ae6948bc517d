#include "catalogue/LevelRecordReader.h"

#include <utility>

#include "app/AppUtil.h"
#include "catalogue/LevelDataPool.h"
#include "level/GallerySystem.h"

namespace hp::catalogue {

std::shared_ptr<level::LevelData> LevelRecordReader::Read(const transfer::LibraryLevelStruct& record) {
    if (!record.paint_stamp) return nullptr;
    const std::string& uuid = *record.paint_stamp;
    const auto tag = app::AppUtil::GetLevelTagType(record.edge_stamp);
    if (auto kept = _sources.gallery->TryGetLevelData(uuid)) {
        _known.push_back({kept, record.cell_titles, tag});
        return kept;
    }
    auto make = [&] {
        auto level = std::make_shared<level::LevelData>();
        level->LevelUuid = uuid;
        level->LevelOnlineDate = record.internet_calendar;
        level->LevelDataUrl = record.compressed_art_v2;
        level->LevelThumbUrl = record.image512_link;
        level->LevelAllCategories = record.cell_titles;
        level->LevelSize = app::AppUtil::GetLevelSizeType(record.canvas_size.value_or(""));
        level->LevelColor = app::AppUtil::GetLevelColorType(record.paint_color.value_or(""));
        level->LevelLock = app::AppUtil::GetLevelLockType(record.key_type);
        level->LevelTag = tag;
        level->LevelSave = _sources.gallery->TryGetLevelSave(uuid);
        level->NetworkSystem = _sources.network;
        level->CacheSystem = _sources.cache;
        level->UseOfflineCache = _useOfflineCache;
        return level;
    };
    auto found = _sources.pool->FindOrAdd(uuid, make);
    if (found.existed) _known.push_back({found.level, record.cell_titles, tag});
    return std::move(found.level);
}

void LevelRecordReader::AdoptKnown() {
    for (auto& known : _known) {
        known.level->NetworkSystem = _sources.network;
        known.level->CacheSystem = _sources.cache;
        known.level->LevelAllCategories = std::move(known.categories);
        known.level->LevelTag = known.tag;
    }
    _known.clear();
}

}  // namespace hp::catalogue
