// GallerySystem: the player's gallery on disk. It loads the gallery file into GalleryModel during the
// launch, files a level in the right list after each save of progress and rewrites the file, and answers
// the catalogue whether a level already has a record. A save encodes the state at once and hands the bytes
// to a writer on a worker thread, which goes on to write whatever newer bytes arrived meanwhile; the writes
// need no frame, so the last save before the game goes to the background reaches the disk even though the
// main loop stops. Each write keeps the file it replaces as "Gallery.save.prev", and the load falls back to
// that generation when the newest is missing or cannot be decoded, so one damaged file costs at most one
// save. A generation that cannot be decoded is kept aside under a new name; with neither generation usable
// the game starts with an empty gallery. A system on the bus; main thread, except the lookups marked for
// any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "app/Component.h"
#include "app/DebugLogger.h"
#include "level/GalleryModel.h"
#include "level/LevelData.h"
#include "platform/async/Task.h"
#include "platform/fs/AtomicFile.h"

namespace hp::app {
class ConfigModel;
}

namespace hp::level {

class GallerySystem : public app::BaseSystem {
public:
    // Replaces the file's content with the bytes. Runs on a worker thread, one write at a time, and blocks
    // until the bytes are on disk; it logs its own failures (anything it throws is logged by the gallery).
    using FileWriter = std::function<void(const std::string& path, const fs::Bytes& bytes)>;

    static constexpr const char* GalleryDataSaveName = "Gallery.save";

    // The game's writer: creates the file's directory, then writes atomically (temporary file, fsync,
    // rename), keeping the file it replaces as the previous generation, so that after a crash at least one
    // generation is whole. Failures are logged. Any thread.
    static void WriteGalleryFile(const std::string& path, const fs::Bytes& bytes);
    // Where the gallery file at `path` keeps its previous generation.
    static std::string PreviousGenerationPath(const std::string& path);

    GallerySystem();
    explicit GallerySystem(FileWriter writer);

    // Takes the model and systems, then loads the gallery file.
    async::Task<void> AsyncInit() override;

    async::Task<void> LoadGalleryData();
    // Encodes the state of this moment and completes once a write holding it has ended (a failed write
    // is logged and completes too); the completion comes with a frame, the write itself needs none.
    async::Task<void> SaveGalleryData();
    // Blocks until every save asked for so far has been written, or has failed and been logged. For the end
    // of the run, when no frame will come to complete the saves' tasks.
    void WaitForWrites();
    // Files the level, tells the gallery page, writes the file.
    async::Task<void> CheckAndSaveLevel(std::shared_ptr<LevelData> levelData);
    // Takes the level out of the gallery, tells the gallery page, writes the file.
    async::Task<void> RemoveAndSaveLevel(std::string uuid);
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
    struct WriteQueue;

    GalleryModel& Model() const;
    void StartWriter();
    async::Task<void> SetAsideCorruptFile(std::string path, std::string reason);

    transfer::NetworkSystem* _networkSystem = nullptr;
    transfer::CacheSystem* _cacheSystem = nullptr;
    GalleryModel* _galleryModel = nullptr;
    app::ConfigModel* _configModel = nullptr;
    std::string _galleryDataPath;
    std::function<void()> _onGalleryDataChanged;
    app::DebugLogger _debugLogger{"GallerySystem", true};
    // Shared with the worker that writes, which may still be writing after this system has gone.
    std::shared_ptr<WriteQueue> _writes;
};

}  // namespace hp::level
