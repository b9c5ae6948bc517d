#include "level/LevelData.h"

#include "content/ThumbnailItem.h"

namespace hp::level {

const std::shared_ptr<transfer::ThumbnailItem>& LevelData::Thumbnail() {
    if (!_thumbnailItem)
        _thumbnailItem = transfer::ThumbnailItem::Create(LevelThumbUrl.value_or(""), CacheSystem, NetworkSystem,
                                                         UseOfflineCache, Uuid());
    return _thumbnailItem;
}

}  // namespace hp::level
