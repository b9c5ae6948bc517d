// LevelLoader: the load pipeline of a tapped level. It downloads the level's package when it is not on the
// device (resuming a partial download), extracts it with the level's password, parses its metadata into
// regions and colour groups, decodes its three images into textures, replays the saved history and reports
// every step through GamingModel::LoadStatus, which the loading, painting and result screens follow.
// Extraction, parsing and decoding run on workers, side by side; the results are applied on the main
// thread in a fixed order: regions, outline, stencil, coloured picture.
//
// Every load holds a LevelLoadTicket: a load that is no longer the newest, or whose level is no longer the
// current one, stops at its next step without writing anything, so overlapping loads never mix their
// levels. Only a level directory with every file the level needs counts as on the device; a package that
// fails to open is removed before the load reports FileFailed, so the next attempt downloads it again, and
// one that opens is marked complete. A level the player made (MadeLevel.h) is never downloaded and its
// files are never removed here. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "app/DebugLogger.h"
#include "level/LevelData.h"
#include "level/LevelLoadTicket.h"
#include "platform/async/Task.h"
#include "platform/gfx/Texture.h"

namespace hp::app {
class ConfigModel;
class MainBus;
}  // namespace hp::app

namespace hp::transfer {
class NetworkSystem;
}  // namespace hp::transfer

namespace hp::level {

class GallerySystem;
class GamingModel;

// The stopwatches of the last load, in milliseconds; a step that did not run counts 0.
struct LevelLoadTimes {
    double DownloadMilliseconds = 0;
    double DecompressMilliseconds = 0;
    double ParseMilliseconds = 0;
};

class LevelLoader {
public:
    LevelLoader(app::MainBus& bus, app::ConfigModel& config, GamingModel& model, GallerySystem& gallery,
                transfer::NetworkSystem& network);
    ~LevelLoader();
    LevelLoader(const LevelLoader&) = delete;
    LevelLoader& operator=(const LevelLoader&) = delete;

    // Marks the level loading and starts LoadLevel without waiting.
    void LoadLevelAlways(std::shared_ptr<LevelData> levelData);
    // The whole pipeline; failures end it with a status, never with an exception.
    async::Task<void> LoadLevel(std::shared_ptr<LevelData> levelData);
    void OnRetryLoading();
    // The newest load stops at its abort check and its download is cancelled (the part file stays for the
    // next attempt); the older ones are stale already.
    void AbortLoad();
    bool IsCancel() const;

    // The four loaders, one after another (each image decoded while the ones before it are applied);
    // false once one has failed and set FileFailed. An empty path loads nothing and succeeds.
    async::Task<bool> LoadLevelAsync(std::string jsonPath, std::string outlinePath, std::string stencilPath,
                                     std::string coloredPath);
    async::Task<bool> AsyncParseMeta(std::string filePath);
    async::Task<bool> LoadOutline(std::string filePath);
    async::Task<bool> LoadStencil(std::string filePath);
    async::Task<bool> LoadColored(std::string filePath);
    // The WebP file as a single-level RGBA texture, made one frame after decoding; null, with FileFailed,
    // when it cannot be read or decoded, and null for an empty path.
    async::Task<std::unique_ptr<gfx::Texture>> AsyncCreateRTWebp(std::string filePath, bool mipmap);

    void InitGamingConfig();
    // Releases the level's textures and stencil pixels; `leave` also sets the status Idle.
    void ClearLevelMemory(bool leave);

    const LevelLoadTimes& LastLoadTimes() const { return _lastLoadTimes; }

private:
    struct Run;
    class Prefetch;

    // A null run is a loader called on its own, outside the pipeline: it is always current.
    bool IsCurrent(const Run* run) const;
    async::Task<bool> DownloadAndExtract(Run& run);
    async::Task<bool> ApplyRegions(Prefetch& prefetch, Run* run);
    async::Task<bool> ApplyOutline(Prefetch& prefetch, Run* run);
    async::Task<bool> ApplyStencil(Prefetch& prefetch, Run* run);
    async::Task<bool> ApplyColored(Prefetch& prefetch, Run* run);
    bool CheckBoxes(Run* run);
    // The coloured picture needs no scaling or inversion, so it is uploaded straight into its target; into
    // an RGB565 one it is packed on the worker first.
    bool ColoredGoesStraight() const;
    bool PackColored() const;
    async::Task<bool> RunLoaders(Prefetch& prefetch, Run* run);
    // Logs why a file of the package failed and answers false. Outside a load the status is FileFailed at
    // once; within one the load refuses the package first.
    bool FailFile(const std::string& reason, Run* run);
    // Removes the package that failed to open, then reports FileFailed, so that whatever attempt follows
    // downloads it again.
    async::Task<void> RefusePackage(const Run& run);
    async::Task<void> MarkComplete(const Run& run);
    void ReplayHistory(const LevelData& levelData);

    app::MainBus& _bus;
    app::ConfigModel& _configModel;
    GamingModel& _gamingModel;
    GallerySystem& _gallerySystem;
    transfer::NetworkSystem& _networkSystem;
    app::DebugLogger _debugLogger{"GamingSystem", true};
    LevelLoadTickets _tickets;
    LevelLoadTimes _lastLoadTimes;
};

}  // namespace hp::level
