// GalleryModel: the player's works in memory — the uuids of the levels in progress and of the completed
// ones, each most recent first, and the level object of every uuid the gallery knows (those in the lists
// and those opened but not yet painted). A model on the bus. The main thread changes it; the catalogue's
// workers look levels up while it does, so every access holds the model's lock.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/Component.h"
#include "level/LevelData.h"
#include "level/UserPlayedData.h"

namespace hp::level {

class GalleryModel : public app::BaseModel {
public:
    // Adopts a loaded gallery, absent parts as empty, and gives every level the two systems. A level whose
    // record stored no save record gets a fresh one, and a map entry stored as nil is dropped, since the
    // rest of the game relies on both. The lists are repaired (and the repair logged): a uuid is kept only
    // where it first occurs, in-progress list first, and only when the map has its level.
    void InitGalleryData(std::optional<std::vector<std::string>> inProgress,
                         std::optional<std::vector<std::string>> completed, std::optional<LevelDataMap> levels,
                         transfer::NetworkSystem* networkSystem, transfer::CacheSystem* cacheSystem);

    // Files the level by its progress: completed levels first in the completed list, levels in progress
    // first in the in-progress list, levels without progress out of both lists and the map. A level the
    // player made (MadeLevel.h) counts as in progress without progress too: only RemoveLevel takes it out.
    // A level that stays in its list keeps its place.
    void UpdateLevel(const std::shared_ptr<LevelData>& level);
    // Takes the uuid out of both lists and the map.
    void RemoveLevel(const std::string& uuid);

    // Makes the level the gallery's object for its uuid, unless the gallery already has one.
    void PreAddLevel(const std::shared_ptr<LevelData>& level);

    // A record of the current lists and map, for a write; it shares the level objects.
    UserPlayedData GetUserPlayedData() const;

    std::vector<std::string> LevelInProgress() const;
    std::vector<std::string> ListCompleted() const;
    std::size_t LevelInProgressCount() const;
    std::size_t ListCompletedCount() const;
    // The level at `index` of the list; null past the end or when the uuid has no level.
    std::shared_ptr<LevelData> LevelInProgressAt(std::size_t index) const;
    std::shared_ptr<LevelData> ListCompletedAt(std::size_t index) const;

    // Any thread.
    std::shared_ptr<LevelData> TryGetLevelData(const std::string& uuid) const;

private:
    std::shared_ptr<LevelData> LevelOf(const std::vector<std::string>& list, std::size_t index) const;

    mutable std::mutex _mutex;
    std::vector<std::string> _levelInProgress;
    std::vector<std::string> _levelCompleted;
    LevelDataMap _levelDataDict;
};

}  // namespace hp::level
