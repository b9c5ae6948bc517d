// LevelProgressKeeper: the open level's progress — the painting page's fill history saved into the level's
// record and the gallery file, the painted thumbnail, the finished picture, restarting and deleting the
// level. Every operation works on GamingModel::CurrentLevelData, which must be set. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "level/LevelData.h"
#include "level/LevelProgress.h"
#include "level/ResultPainter.h"
#include "platform/async/Task.h"
#include "platform/gfx/RenderTarget.h"

namespace hp::app {
class ConfigModel;
class MainBus;
}  // namespace hp::app

namespace hp::level {

class GallerySystem;
class GamingModel;
class LevelLoader;
class LevelMaker;
class LevelOpenFlow;

class LevelProgressKeeper {
public:
    LevelProgressKeeper(app::MainBus& bus, app::ConfigModel& config, GamingModel& model, GallerySystem& gallery,
                        LevelOpenFlow& openFlow, LevelLoader& loader, LevelMaker& maker);

    // Writes the record's rate (100 when complete, else the whole percent below its progress), its history
    // and the painting seconds into the level's save record during the call, then files the level in the
    // gallery and writes the gallery file. Completes once the file holds this state or a later one: a save
    // asked for while a write runs is written after it, never dropped.
    async::Task<void> SaveLevelData(const LevelProgress& operationRecord);
    // The level's thumbnail takes the painted picture and stores it in the thumbnail cache; the target is
    // read during the call.
    async::Task<void> UpdateThumbnail(const gfx::RenderTarget& texture);
    // Renders the finished picture into a new GamingModel::TextureResult, the wallpaper size times the
    // result scale, with every fill complete.
    void CreateResultTexture(ResultPainter& renderer);
    void ClearLevelResult();
    // Clears the record and opens the painting page again: at once when the level is loaded, else behind
    // the loading page, which then runs `callback`. The next save of the painting page writes the record.
    void RestartLevel(std::function<void()> callback);
    // No progress any more (the painting seconds stay), every region unpainted, the server's thumbnail
    // again. Neither saved nor announced; the caller does that.
    void ClearLevelRecord();
    void ClearLevelThumb();
    // Clears the record, deletes the package files, writes the gallery without the level, releases the
    // level's memory and then runs `callback`. Runs on by itself after the call returns. A level the player
    // made goes whole: its record, its package and its thumbnails (LevelMaker::DeleteMadeLevel).
    void DeleteLevel(std::function<void()> callback);
    // Starts deleting the package's metadata and images; the directory, the thumbnail and any partial
    // download stay.
    void DeleteLocalZipFiles();
    // Zeroes the counters of a visit.
    void InitGamingTempData();

private:
    const std::shared_ptr<LevelData>& CurrentLevel() const;
    async::Task<void> DeleteLevelAsync(std::shared_ptr<LevelData> level, std::function<void()> callback);

    app::MainBus& _bus;
    app::ConfigModel& _configModel;
    GamingModel& _gamingModel;
    GallerySystem& _gallerySystem;
    LevelOpenFlow& _openFlow;
    LevelLoader& _loader;
    LevelMaker& _maker;
};

}  // namespace hp::level
