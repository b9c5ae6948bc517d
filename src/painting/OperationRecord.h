// OperationRecord: the fills of the open level in the order they were made — the progress measure, the
// replay data the level storage saves, and what restores a level's picture when it is opened again. It
// only grows. Created by the painting controller once per opening of a level; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "level/LevelProgress.h"

namespace hp::painting {

class OperationRecord : public level::LevelProgress {
public:
    // `availableOperationsInGame` is the number of regions of the level; `previousOperations` the saved
    // history, region indices in fill order.
    OperationRecord(std::int32_t availableOperationsInGame, std::vector<std::int32_t> previousOperations);

    void AddOperation(std::int32_t index) { _operationHistory.push_back(index); }

    // 0 before the first fill; afterwards the filled share, but at least 0.011, so that the first fill of
    // a large level already shows on the progress bar.
    float GameProgress() const;
    bool GameComplete() const;
    // A copy of the history.
    std::vector<std::int32_t> CurrentHistory() const { return _operationHistory; }

private:
    std::int32_t _availableOperationsInGame;
    std::vector<std::int32_t> _operationHistory;
};

}  // namespace hp::painting
