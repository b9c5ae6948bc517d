// LevelProgress: what the level storage reads from the painting engine's fill history when it saves the
// open level — whether the level is complete, the share filled and the regions in the order they were
// filled. The painting side's OperationRecord is one; the painting page hands it to GamingSystem's save.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace hp::level {

class LevelProgress {
public:
    virtual ~LevelProgress() = default;

    virtual bool GameComplete() const = 0;
    // 0 to 1.
    virtual float GameProgress() const = 0;
    // Region indices in fill order.
    virtual std::vector<std::int32_t> CurrentHistory() const = 0;
};

}  // namespace hp::level
