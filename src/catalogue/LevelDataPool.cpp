/*
 * Finds or creates a uuid's level in one locked step, so that threads asking at the same time get
 * the same object.
 */
#include "catalogue/LevelDataPool.h"

namespace hp::catalogue {

LevelDataPool::Found LevelDataPool::FindOrAdd(const std::string& uuid,
                                              const std::function<std::shared_ptr<level::LevelData>()>& make) {
    std::lock_guard lock(_mutex);
    // A new uuid gets an empty weak pointer here, which fails to lock just as an expired one does;
    // both cases go on to make.
    auto& entry = _levels[uuid];
    if (auto existing = entry.lock()) return {std::move(existing), true};
    auto made = make();
    entry = made;
    return {std::move(made), false};
}

}  // namespace hp::catalogue
