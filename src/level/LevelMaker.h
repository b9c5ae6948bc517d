// LevelMaker: a level made from the player's own picture, stored and opened like a downloaded one. It reads
// the picture, previews it at a detail and makes the level on workers (levelgen/PictureLevel.h); the level is
// made in a directory of its own under the data directory and moved into the cache directory only when it
// is whole, with its thumbnail beside the package's files, so a kill at any moment leaves no level or a whole
// one (what a cut-off make leaves is swept when the game starts). The made level gets a uuid of its own
// (level/MadeLevel.h), a LevelData with no server record and a place in My works from the moment it is made,
// and lives there like any other level until it is deleted, which removes its files too. Owned by
// GamingSystem and reached through it; main thread only.
//
//   LevelMaker& maker = bus.GetSystem<GamingSystem>().Maker();
//   auto picture = co_await maker.LoadPicture(path);                      // Result<Picture, PictureError>
//   auto shown = co_await maker.PreviewLevel(*picture, Detail::Medium, 512);  // a newer call answers first
//   auto made = co_await maker.MakeLevel(*picture, Detail::Medium, [bar](float done) { bar->Set(done); });
//   if (made) maker.OpenLevel(*made);              // the painting page, through the loading page
//   maker.CancelMaking();                          // the running make answers Cancelled and leaves nothing
//
// Every failure is a levelgen::PictureError whose code says why (PictureProblem), for the player's message.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "app/DebugLogger.h"
#include "level/LevelData.h"
#include "levelgen/PictureLevel.h"
#include "platform/Result.h"
#include "platform/async/Completion.h"
#include "platform/async/Lifetime.h"
#include "platform/async/Task.h"
#include "platform/codec/Image.h"

namespace hp::app {
class ConfigModel;
class MainBus;
}  // namespace hp::app

namespace hp::level {

class GallerySystem;
class LevelOpenFlow;

template <typename T>
using MakerResult = Result<T, levelgen::PictureError>;

class LevelMaker {
public:
    LevelMaker(app::MainBus& bus, app::ConfigModel& config, GallerySystem& gallery, LevelOpenFlow& openFlow);
    ~LevelMaker();
    LevelMaker(const LevelMaker&) = delete;
    LevelMaker& operator=(const LevelMaker&) = delete;

    // Removes what makes cut off by an earlier run left in the data directory (blocking; before any make).
    static void SweepUnfinished(const std::string& rootPath);

    // Reads and rasterises the picture on a worker, once; the picture then serves every preview and make.
    async::Task<MakerResult<levelgen::Picture>> LoadPicture(std::filesystem::path path);

    // The level as it would look painted at `detail`, `side` × `side` RGBA, rows top first, made on a worker.
    // A newer call supersedes this one: this one then answers Cancelled, even when its picture was ready.
    async::Task<MakerResult<codec::Image>> PreviewLevel(levelgen::Picture picture, levelgen::Detail detail, int side);

    // Makes the level on a worker, moves it in whole and records it in the gallery (the gallery file holds it
    // when this answers). `onProgress` hears the fraction done, 0..1, on the main thread while the make runs.
    // CancelMaking (or a newer MakeLevel) makes it answer Cancelled, with nothing of it left on the device.
    async::Task<MakerResult<std::shared_ptr<LevelData>>> MakeLevel(levelgen::Picture picture, levelgen::Detail detail,
                                                                   std::function<void(float)> onProgress = {});
    void CancelMaking();
    bool IsMaking() const { return _making != nullptr; }

    // Opens the level as a tap on its tile in My works would: the loading page, then the painting page. A
    // made level is never downloaded.
    void OpenLevel(const std::shared_ptr<LevelData>& level);

    // Takes a made level out of the gallery (the file no longer holds it when this answers), then deletes its
    // files and its painted thumbnail. The delete of the result page and the continue dialog comes here.
    async::Task<void> DeleteMadeLevel(std::shared_ptr<LevelData> level);

private:
    struct Making;

    async::Task<MakerResult<std::shared_ptr<LevelData>>> Make(levelgen::Picture picture, levelgen::Detail detail,
                                                              std::shared_ptr<Making> making);

    app::MainBus& _bus;
    app::ConfigModel& _configModel;
    GallerySystem& _gallerySystem;
    LevelOpenFlow& _openFlow;
    app::DebugLogger _debugLogger{"LevelMaker", true};
    std::uint64_t _previewGeneration = 0;
    std::stop_source _previewStop;
    std::shared_ptr<Making> _making;
    async::LifetimeToken _lifetime;
};

}  // namespace hp::level
