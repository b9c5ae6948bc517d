// UserPlayedData: the player's gallery as the gallery file stores it — the uuids of the levels in
// progress and of the completed ones, each most recent first, and the map from uuid to level. Absent
// parts (nil in the file) stay absent until the gallery store adopts them. A record built for a write
// shares the gallery's level objects; the main thread encodes it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/LevelData.h"
#include "level/OrderedMap.h"

namespace hp::level {

// Level uuid → level, in the order the uuids were added (the order the file's map is written in).
using LevelDataMap = OrderedMap<std::string, std::shared_ptr<LevelData>>;

struct UserPlayedData {
    std::optional<std::vector<std::string>> LevelInProgress;
    std::optional<std::vector<std::string>> LevelCompleted;
    std::optional<LevelDataMap> LevelDataDict;
};

}  // namespace hp::level
