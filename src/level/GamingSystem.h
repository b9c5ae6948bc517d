// GamingSystem: turns a tapped level into a level ready to paint. It picks the page that opens (painting,
// result or continue dialog) and says so through page events, downloads the level's package when it is not
// on the device (resuming a partial download), extracts it with the level's password, parses its metadata
// into regions and colour groups, decodes its three images into textures, replays the saved history and
// reports every step through GamingModel::LoadStatus, which the loading, painting and result screens follow.
// Its second half keeps the open level's progress: it saves the painting page's fill history into the
// level's record and the gallery file, takes the painted thumbnail, renders the finished picture, and
// restarts or deletes the level. Extraction, parsing and decoding run on workers, side by side; everything
// that touches the model, the bus and GL runs on the main thread. A system on the bus; main thread only.
//
// A load that is no longer the newest, or whose level is no longer the current one, stops at its next step
// without writing anything, so overlapping loads never mix their levels. Only a level directory with every
// file the level needs counts as on the device; a package that fails to open is removed before the load
// reports FileFailed, so the next attempt downloads it again, and one that opens is marked complete.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Component.h"
#include "app/DebugLogger.h"
#include "level/LevelData.h"
#include "level/LevelProgress.h"
#include "level/ResultPainter.h"
#include "level/ShowInPage.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/gfx/Texture.h"

namespace hp::app {
class AppModel;
class ConfigModel;
}  // namespace hp::app

namespace hp::transfer {
class CacheSystem;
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

class GamingSystem : public app::BaseSystem {
public:
    GamingSystem();
    ~GamingSystem() override;

    // Set by the painting controller and invoked by the loading screen; nothing here calls it.
    std::function<void()> GamingDelayInit;

    async::Task<void> AsyncInit() override;

    // A level tile was tapped (or a deep link opened a level): the result page for a finished level, the
    // continue dialog for one in progress tapped in the gallery, else the loading or painting page.
    void OnClickLevelItem(std::shared_ptr<LevelData> levelData, ShowInPage fromPage, std::string category,
                          std::int32_t index);

    void LoadAndEnterResult(std::shared_ptr<LevelData> levelData, std::function<void()> onLoadAsync);
    void LoadAndEnterGame(std::shared_ptr<LevelData> levelData);
    void EnterContinue(std::function<void()> onContinue, std::function<void()> onLoadAsync);
    void ShowGamingPage(std::function<void()> onCompleted);
    void HideGamingPage();
    void SendHideMainPage();

    // Marks the level loading and starts LoadLevel without waiting.
    void LoadLevelAlways(std::shared_ptr<LevelData> levelData);
    // The whole pipeline; failures end it with a status, never with an exception. `retry` is not used.
    async::Task<void> LoadLevel(std::shared_ptr<LevelData> levelData, bool retry = false);
    // The loading screen's retry button.
    void OnRetryLoading();
    // The loading screen's close button: every load started so far stops at its abort check, and the
    // running download is cancelled (its part file stays for the next attempt).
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
    // when it cannot be read or decoded, and null for an empty path. `linear` is not used.
    async::Task<std::unique_ptr<gfx::Texture>> AsyncCreateRTWebp(std::string filePath, bool mipmap, bool linear);

    void InitGamingConfig();
    // Releases the level's textures and stencil pixels; `leave` also sets the status Idle.
    void ClearLevelMemory(bool leave);

    const LevelLoadTimes& LastLoadTimes() const { return _lastLoadTimes; }

    // The progress operations below work on GamingModel::CurrentLevelData, which must be set.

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
    // level's memory and then runs `callback`. Runs on by itself after the call returns.
    void DeleteLevel(std::function<void()> callback);
    // Starts deleting the package's metadata and images; the directory, the thumbnail and any partial
    // download stay.
    void DeleteLocalZipFiles();
    // Zeroes the counters of a visit.
    void InitGamingTempData();

private:
    struct Load;
    class Prefetch;

    bool IsCurrent(const Load* load) const;
    void AddAbortSetter(const std::shared_ptr<bool>& flag);
    async::Task<bool> DownloadAndExtract(Load& load);
    async::Task<bool> ApplyRegions(Prefetch& prefetch, Load* load);
    async::Task<bool> ApplyOutline(Prefetch& prefetch, Load* load);
    async::Task<bool> ApplyStencil(Prefetch& prefetch, Load* load);
    async::Task<bool> ApplyColored(Prefetch& prefetch, Load* load);
    bool CheckBoxes(Load* load);
    async::Task<bool> RunLoaders(Prefetch& prefetch, Load* load);
    // Logs why a file of the package failed and answers false. Outside a load the status is FileFailed at
    // once; within one the load refuses the package first.
    bool FailFile(const std::string& reason, Load* load);
    // Removes the package that failed to open, then reports FileFailed, so that whatever attempt follows
    // downloads it again.
    async::Task<void> RefusePackage(const Load& load);
    void MarkComplete(const Load& load);
    void ReplayHistory(const LevelData& levelData);
    const std::shared_ptr<LevelData>& CurrentLevel() const;
    async::Task<void> DeleteLevelAsync(std::shared_ptr<LevelData> level, std::function<void()> callback);

    app::ConfigModel* _configModel = nullptr;
    GamingModel* _gamingModel = nullptr;
    GallerySystem* _gallerySystem = nullptr;
    transfer::NetworkSystem* _networkSystem = nullptr;
    transfer::CacheSystem* _cacheSystem = nullptr;
    app::DebugLogger _debugLogger{"GamingSystem", true};
    app::AppModel* _appModel = nullptr;
    // Every load's abort flag, held weakly: a load that has ended drops out.
    std::vector<std::weak_ptr<bool>> _actionLoadingAbort;
    std::shared_ptr<async::CancellationSource> _cts;  // of the current package download
    std::uint64_t _loadGeneration = 0;                // the newest load's number
    LevelLoadTimes _lastLoadTimes;
};

}  // namespace hp::level
