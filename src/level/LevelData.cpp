#include "level/LevelData.h"

#include "content/CacheSystem.h"
#include "content/ThumbnailItem.h"
#include "level/MadeLevel.h"

namespace hp::level {

const std::shared_ptr<transfer::ThumbnailItem>& LevelData::Thumbnail() {
    if (!_thumbnailItem) {
        std::string address = LevelThumbUrl.value_or("");
        // A made level has no server picture: its own thumbnail beside its files stands in for one, so a
        // restart shows it again as a catalogue level shows the server's.
        if (!LevelThumbUrl && IsMadeLevelUuid(Uuid()) && CacheSystem != nullptr)
            address = std::string(transfer::CacheSystem::LocalPathHead) + MadeThumbnailPath(CacheSystem->CachePath(), Uuid());
        _thumbnailItem = transfer::ThumbnailItem::Create(std::move(address), CacheSystem, NetworkSystem,
                                                         UseOfflineCache, Uuid());
    }
    return _thumbnailItem;
}

}  // namespace hp::level
