/*
 * Looks a record's level up in the gallery, then in the pool, and builds one only when both lack
 * it. Read only notes the new attributes of levels it finds, and AdoptKnown writes them later;
 * until then those levels keep their old categories and tag.
 */
#include "catalogue/LevelRecordReader.h"

#include <utility>

#include "app/AppUtil.h"
#include "catalogue/LevelDataPool.h"
#include "catalogue/LevelRecord.h"
#include "level/GallerySystem.h"
#include "level/MadeLevel.h"

namespace hp::catalogue {

std::shared_ptr<level::LevelData> LevelRecordReader::Read(const transfer::LibraryLevelStruct& record) {
    if (!record.paint_stamp) return nullptr;
    const std::string& uuid = *record.paint_stamp;
    // The uuids of the player's own levels are made on the device; a server that sends one names no level.
    if (level::IsMadeLevelUuid(uuid)) return nullptr;
    const auto tag = app::AppUtil::GetLevelTagType(record.edge_stamp);
    if (auto kept = _sources.gallery->TryGetLevelData(uuid)) {
        _known.push_back({kept, record.cell_titles, tag});
        return kept;
    }
    // Runs inside FindOrAdd, under the pool's lock, so the captured references are still valid.
    // The new level is complete before another thread can get it from the pool.
    auto make = [&] {
        auto level = NewLevelData(record, _sources.gallery->TryGetLevelSave(uuid));
        level->NetworkSystem = _sources.network;
        level->CacheSystem = _sources.cache;
        level->UseOfflineCache = _useOfflineCache;
        return level;
    };
    auto found = _sources.pool->FindOrAdd(uuid, make);
    if (found.existed) _known.push_back({found.level, record.cell_titles, tag});
    return std::move(found.level);
}

// Entries are applied in page order, so if a uuid comes twice the later record's categories and
// tag remain. Clearing the list also drops the reader's hold on the levels.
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
