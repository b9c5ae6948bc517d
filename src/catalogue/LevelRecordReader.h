// LevelRecordReader: turns the level records of one server page into the shared LevelData objects that the
// catalogue's categories and the daily calendar list — the gallery's object when the gallery knows the uuid,
// else the pool's, else a new one filled from the record — so that every list shows one object per level
// and progress made from any tile shows on all of them. Read runs on the worker that builds a page; the
// objects that already existed are shown by tiles on the main thread, so the page's attributes reach them
// there, through AdoptKnown, once the worker is done.
//
//   LevelRecordReader reader(services, useOfflineCache);              // main thread
//   auto level = reader.Read(record);                                  // worker; null without a uuid
//   reader.AdoptKnown();                                               // main thread, after the worker
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/LevelCodes.h"
#include "content/ApiPayloads.h"
#include "level/LevelData.h"

namespace hp::transfer {
class CacheSystem;
class NetworkSystem;
}  // namespace hp::transfer

namespace hp::level {
class GallerySystem;
}

namespace hp::catalogue {

class LevelDataPool;

// What a level made from a record is linked to, and where existing levels are found.
struct LevelSources {
    transfer::NetworkSystem* network = nullptr;
    transfer::CacheSystem* cache = nullptr;
    level::GallerySystem* gallery = nullptr;
    LevelDataPool* pool = nullptr;
};

class LevelRecordReader {
public:
    LevelRecordReader(LevelSources sources, bool useOfflineCache)
        : _sources(sources), _useOfflineCache(useOfflineCache) {}

    // The level of `record`, or null when the record names no level (or a level the player made).
    std::shared_ptr<level::LevelData> Read(const transfer::LibraryLevelStruct& record);
    // Writes the page's categories and tag, and the systems, into the levels that existed before the page.
    void AdoptKnown();

private:
    struct KnownLevel {
        std::shared_ptr<level::LevelData> level;
        std::optional<std::string> categories;
        app::LevelTagType tag = app::LevelTagType::None;
    };

    LevelSources _sources;
    bool _useOfflineCache;
    std::vector<KnownLevel> _known;
};

}  // namespace hp::catalogue
