// GallerySystem: the player's gallery on disk. It loads the gallery file into GalleryModel during the
// launch, files a level in the right list after each save of progress and rewrites the file, and answers
// the catalogue whether a level already has a record. Writes never overlap: a save asked for while one is
// running is folded into one more write of the then current state. A file that cannot be decoded is kept
// aside under a new name and the game starts with an empty gallery. A system on the bus; main thread, except
// the lookups marked for any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "app/Component.h"
#include "app/DebugLogger.h"
#include "level/GalleryModel.h"
#include "level/LevelData.h"
#include "platform/async/Completion.h"
#include "platform/async/Task.h"
#include "platform/fs/AtomicFile.h"

namespace hp::app {
class ConfigModel;
}

namespace hp::level {

class GallerySystem : public app::BaseSystem {
public:
    // Replaces the file's content with the bytes; the game's writer is FileUtil::TrySaveFile (atomic).
    using FileWriter = std::function<async::Task<void>(std::string path, fs::Bytes bytes)>;

    static constexpr const char* GalleryDataSaveName = "Gallery.save";

    GallerySystem();
    explicit GallerySystem(FileWriter writer);

    // Takes the model and systems, then loads the gallery file.
    async::Task<void> AsyncInit() override;

    async::Task<void> LoadGalleryData();
    // Completes once a write that holds the state of this moment has ended.
    async::Task<void> SaveGalleryData();
    // Files the level, tells the gallery page, writes the file.
    async::Task<void> CheckAndSaveLevel(std::shared_ptr<LevelData> levelData);
    void PreAddLevel(const std::shared_ptr<LevelData>& levelData);

    // Any thread: the gallery's level of that uuid, or null.
    std::shared_ptr<LevelData> TryGetLevelData(const std::string& uuid) const;
    // Any thread: that level's save record, or a new empty one when the gallery has no level of that uuid.
    std::shared_ptr<LevelSaveData> TryGetLevelSave(const std::string& uuid) const;

    int GetGalleryInProgressCount() const;
    int GetGalleryCompletedCount() const;
    // Null when the index is outside the list or its uuid has no level.
    std::shared_ptr<LevelData> GetGalleryInProgressByIndex(int index) const;
    std::shared_ptr<LevelData> GetGalleryCompletedByIndex(int index) const;

    void SetGalleryDataChangedListener(std::function<void()> onGalleryDataChanged);

    const std::string& GalleryDataPath() const { return _galleryDataPath; }

private:
    GalleryModel& Model() const;
    async::Task<void> WriteCurrentState();
    async::Task<void> SetAsideCorruptFile(std::string reason);

    transfer::NetworkSystem* _networkSystem = nullptr;
    transfer::CacheSystem* _cacheSystem = nullptr;
    GalleryModel* _galleryModel = nullptr;
    app::ConfigModel* _configModel = nullptr;
    std::string _galleryDataPath;
    bool _gallerySaving = false;
    bool _saveAgain = false;  // a save was asked for while the running write had already taken its state
    // Completed when the write after the running one ends; the saves folded into it wait for it.
    std::shared_ptr<async::Completion<void>> _nextWrite = std::make_shared<async::Completion<void>>();
    std::function<void()> _onGalleryDataChanged;
    app::DebugLogger _debugLogger{"GallerySystem", true};
    FileWriter _writer;
};

}  // namespace hp::level
