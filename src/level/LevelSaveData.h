// LevelSaveData: the player's progress on one level — percentage, painting time, the regions in the
// order they were filled, and flags that are stored and carried unchanged. Owned by its LevelData (shared
// with whoever holds that level); changed only by the level storage operations, on the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "level/LevelAreaSource.h"
#include "level/LevelGroupSource.h"

namespace hp::level {

struct LevelSaveData {
    std::int32_t LevelRate = 0;  // whole percent; 100 is completed
    std::int32_t LevelPlayedSeconds = 0;
    bool LevelIsFavorite = false;
    bool ReservedFlag = false;
    bool LevelUnlocked = false;
    std::optional<std::vector<std::int32_t>> LevelPlaybackIndex;
    // Never filled by the game; older records may carry them, and they are written back as read.
    std::optional<std::vector<std::optional<LevelAreaSource>>> LevelAreasSource;
    std::optional<std::vector<std::optional<LevelGroupSource>>> LevelGroupsSource;

    bool IsNoProgress() const { return !LevelPlaybackIndex || LevelPlaybackIndex->empty(); }
    bool IsCompleted() const { return LevelRate == 100; }

    friend bool operator==(const LevelSaveData&, const LevelSaveData&) = default;
};

}  // namespace hp::level
