#include "painting/OperationRecord.h"

#include <algorithm>
#include <utility>

namespace hp::painting {
namespace {

constexpr float kFirstFillProgress = 0.011f;

}  // namespace

OperationRecord::OperationRecord(std::int32_t availableOperationsInGame, std::vector<std::int32_t> previousOperations)
    : _availableOperationsInGame(availableOperationsInGame), _operationHistory(std::move(previousOperations)) {}

float OperationRecord::GameProgress() const {
    if (_operationHistory.empty()) return 0;
    const float share = static_cast<float>(_operationHistory.size()) / static_cast<float>(_availableOperationsInGame);
    return std::max(share, kFirstFillProgress);
}

bool OperationRecord::GameComplete() const {
    return static_cast<std::int64_t>(_operationHistory.size()) == _availableOperationsInGame;
}

}  // namespace hp::painting
