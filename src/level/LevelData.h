// LevelData: one level as every list shows it — the catalogue's attributes, the player's progress and the
// run-time links to the services and to the tiles that show it. One object exists per level uuid and is
// shared (std::shared_ptr) by the catalogue, the daily list and the gallery, so that a save made on one
// page is seen by all. Stored texts may be absent (nil in the gallery file) and stay so when written
// back. Its thumbnail item is made on first use and kept for the object's life. Main thread, except that
// the catalogue's workers create objects before handing them over.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/LevelCodes.h"
#include "level/LevelChangeNotifier.h"
#include "level/LevelSaveData.h"

namespace hp::transfer {
class NetworkSystem;
class CacheSystem;
class ThumbnailItem;
}  // namespace hp::transfer

namespace hp::level {

using app::LevelColorType;
using app::LevelLockType;
using app::LevelSizeType;
using app::LevelTagType;

class LevelData {
public:
    LevelData() = default;
    LevelData(const LevelData&) = delete;
    LevelData& operator=(const LevelData&) = delete;

    std::optional<std::string> LevelUuid;
    std::optional<std::string> LevelDataUrl;
    std::optional<std::string> LevelThumbUrl;
    std::optional<std::string> LevelAllCategories;  // as the server sends it; only passed on to analytics
    std::int64_t LevelOnlineDate = 0;               // seconds since 1970-01-01 00:00:00
    LevelSizeType LevelSize = LevelSizeType::Normal;
    LevelColorType LevelColor = LevelColorType::Single;
    LevelLockType LevelLock = LevelLockType::None;
    LevelTagType LevelTag = LevelTagType::None;
    // A fresh empty record for a new level; absent only in a decoded file that stored nil.
    std::shared_ptr<LevelSaveData> LevelSave = std::make_shared<LevelSaveData>();

    // Not stored.
    transfer::NetworkSystem* NetworkSystem = nullptr;
    transfer::CacheSystem* CacheSystem = nullptr;
    LevelChangeNotifier OnChangedForLibrary;
    LevelChangeNotifier OnChangedForDaily;
    LevelChangeNotifier OnChangedForGallery;
    bool IsExposed = false;
    bool UseOfflineCache = false;

    // The uuid, or the empty text when the stored record had none.
    const std::string& Uuid() const {
        static const std::string none;
        return LevelUuid ? *LevelUuid : none;
    }

    // Tells the tiles of the library, then of the daily page, then of the gallery.
    void OnChanged() const {
        OnChangedForLibrary.Invoke();
        OnChangedForDaily.Invoke();
        OnChangedForGallery.Invoke();
    }

    // The level's thumbnail, made on the first call from the thumbnail address, the two systems, the
    // offline-cache flag and the uuid as they are then; later changes of those fields do not reach it. The
    // systems must be set by then.
    const std::shared_ptr<transfer::ThumbnailItem>& Thumbnail();

private:
    std::shared_ptr<transfer::ThumbnailItem> _thumbnailItem;
};

}  // namespace hp::level
