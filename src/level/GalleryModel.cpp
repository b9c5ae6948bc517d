#include "level/GalleryModel.h"

#include <algorithm>
#include <unordered_set>

#include "level/MadeLevel.h"
#include "platform/log/Log.h"

namespace hp::level {

namespace {

// Keeps the first occurrence of each uuid across the lists (`seen` carries the uuids of the lists before) and
// only uuids that have a level; answers how many entries it dropped.
std::size_t KeepUsable(std::vector<std::string>& list, const LevelDataMap& levels,
                       std::unordered_set<std::string>& seen) {
    const std::size_t before = list.size();
    std::erase_if(list, [&](const std::string& uuid) { return !seen.insert(uuid).second || !levels.Contains(uuid); });
    return before - list.size();
}

bool Remove(std::vector<std::string>& list, const std::string& uuid) { return std::erase(list, uuid) > 0; }

bool Holds(const std::vector<std::string>& list, const std::string& uuid) {
    return std::find(list.begin(), list.end(), uuid) != list.end();
}

}  // namespace

void GalleryModel::InitGalleryData(std::optional<std::vector<std::string>> inProgress,
                                   std::optional<std::vector<std::string>> completed,
                                   std::optional<LevelDataMap> levels, transfer::NetworkSystem* networkSystem,
                                   transfer::CacheSystem* cacheSystem) {
    LevelDataMap adopted;
    if (levels) {
        for (auto& [uuid, level] : *levels) {
            if (!level) continue;
            if (!level->LevelSave) level->LevelSave = std::make_shared<LevelSaveData>();
            level->NetworkSystem = networkSystem;
            level->CacheSystem = cacheSystem;
            adopted.Set(uuid, level);
        }
    }
    std::vector<std::string> inProgressList = inProgress ? std::move(*inProgress) : std::vector<std::string>{};
    std::vector<std::string> completedList = completed ? std::move(*completed) : std::vector<std::string>{};
    // A hand-edited or foreign file may name a uuid twice, in both lists or without its level; the grids and
    // the filing rules rely on neither happening.
    std::unordered_set<std::string> seen;
    const std::size_t dropped =
        KeepUsable(inProgressList, adopted, seen) + KeepUsable(completedList, adopted, seen);
    if (dropped > 0)
        log::Warn("gallery file repaired: {} list entries named a level twice or had no level record", dropped);
    std::lock_guard lock(_mutex);
    _levelInProgress = std::move(inProgressList);
    _levelCompleted = std::move(completedList);
    _levelDataDict = std::move(adopted);
}

void GalleryModel::UpdateLevel(const std::shared_ptr<LevelData>& level) {
    const std::string& uuid = level->Uuid();
    const bool noProgress = !level->LevelSave || level->LevelSave->IsNoProgress();
    if (noProgress && !IsMadeLevelUuid(uuid)) {
        RemoveLevel(uuid);
        return;
    }
    std::lock_guard lock(_mutex);
    const bool completed = !noProgress && level->LevelSave->IsCompleted();
    auto& from = completed ? _levelInProgress : _levelCompleted;
    auto& to = completed ? _levelCompleted : _levelInProgress;
    Remove(from, uuid);
    if (Holds(to, uuid)) return;
    to.insert(to.begin(), uuid);
    _levelDataDict.Set(uuid, level);
}

void GalleryModel::RemoveLevel(const std::string& uuid) {
    std::lock_guard lock(_mutex);
    Remove(_levelInProgress, uuid);
    Remove(_levelCompleted, uuid);
    _levelDataDict.Erase(uuid);
}

void GalleryModel::PreAddLevel(const std::shared_ptr<LevelData>& level) {
    std::lock_guard lock(_mutex);
    _levelDataDict.TryAdd(level->Uuid(), level);
}

UserPlayedData GalleryModel::GetUserPlayedData() const {
    std::lock_guard lock(_mutex);
    return {_levelInProgress, _levelCompleted, _levelDataDict};
}

std::vector<std::string> GalleryModel::LevelInProgress() const {
    std::lock_guard lock(_mutex);
    return _levelInProgress;
}

std::vector<std::string> GalleryModel::ListCompleted() const {
    std::lock_guard lock(_mutex);
    return _levelCompleted;
}

std::size_t GalleryModel::LevelInProgressCount() const {
    std::lock_guard lock(_mutex);
    return _levelInProgress.size();
}

std::size_t GalleryModel::ListCompletedCount() const {
    std::lock_guard lock(_mutex);
    return _levelCompleted.size();
}

std::shared_ptr<LevelData> GalleryModel::LevelInProgressAt(std::size_t index) const {
    std::lock_guard lock(_mutex);
    return LevelOf(_levelInProgress, index);
}

std::shared_ptr<LevelData> GalleryModel::ListCompletedAt(std::size_t index) const {
    std::lock_guard lock(_mutex);
    return LevelOf(_levelCompleted, index);
}

std::shared_ptr<LevelData> GalleryModel::LevelOf(const std::vector<std::string>& list, std::size_t index) const {
    if (index >= list.size()) return nullptr;
    const auto* level = _levelDataDict.Find(list[index]);
    return level ? *level : nullptr;
}

std::shared_ptr<LevelData> GalleryModel::TryGetLevelData(const std::string& uuid) const {
    std::lock_guard lock(_mutex);
    const auto* level = _levelDataDict.Find(uuid);
    return level ? *level : nullptr;
}

}  // namespace hp::level
