// GamingSystem: the bus's face of the open level. It turns a tapped level into a level ready to paint and
// keeps its progress, under the names the screens and the deep links call; the work is done by three parts
// with one job each: LevelOpenFlow (which page opens), LevelLoader (the load pipeline, one ticket per load),
// LevelProgressKeeper (saving, the result picture, restarting and deleting) and LevelMaker (levels made from
// the player's own pictures, reached through Maker()). The parts are made in AsyncInit, so nothing here may
// be called before it. A system on the bus; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/Component.h"
#include "level/LevelData.h"
#include "level/LevelLoader.h"
#include "level/LevelProgress.h"
#include "level/ResultPainter.h"
#include "level/ShowInPage.h"
#include "platform/async/Task.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/gfx/Texture.h"

namespace hp::level {

class LevelMaker;
class LevelOpenFlow;
class LevelProgressKeeper;

class GamingSystem : public app::BaseSystem {
public:
    GamingSystem();
    ~GamingSystem() override;

    // Set by the painting controller and invoked by the loading screen; nothing here calls it.
    std::function<void()> GamingDelayInit;

    async::Task<void> AsyncInit() override;

    // Which page opens (LevelOpenFlow).
    void OnClickLevelItem(std::shared_ptr<LevelData> levelData, ShowInPage fromPage, std::string category,
                          std::int32_t index);
    void LoadAndEnterResult(std::shared_ptr<LevelData> levelData, std::function<void()> onLoadAsync);
    void LoadAndEnterGame(std::shared_ptr<LevelData> levelData);
    void EnterContinue(std::function<void()> onContinue, std::function<void()> onLoadAsync);
    void ShowGamingPage(std::function<void()> onCompleted);
    void HideGamingPage();
    void SendHideMainPage();

    // The load pipeline (LevelLoader). `retry` and `linear` are not used.
    void LoadLevelAlways(std::shared_ptr<LevelData> levelData);
    async::Task<void> LoadLevel(std::shared_ptr<LevelData> levelData, bool retry = false);
    void OnRetryLoading();
    void AbortLoad();
    bool IsCancel() const;
    async::Task<bool> LoadLevelAsync(std::string jsonPath, std::string outlinePath, std::string stencilPath,
                                     std::string coloredPath);
    async::Task<bool> AsyncParseMeta(std::string filePath);
    async::Task<bool> LoadOutline(std::string filePath);
    async::Task<bool> LoadStencil(std::string filePath);
    async::Task<bool> LoadColored(std::string filePath);
    async::Task<std::unique_ptr<gfx::Texture>> AsyncCreateRTWebp(std::string filePath, bool mipmap, bool linear);
    void InitGamingConfig();
    void ClearLevelMemory(bool leave);
    const LevelLoadTimes& LastLoadTimes() const;

    // The open level's progress (LevelProgressKeeper).
    async::Task<void> SaveLevelData(const LevelProgress& operationRecord);
    async::Task<void> UpdateThumbnail(const gfx::RenderTarget& texture);
    void CreateResultTexture(ResultPainter& renderer);
    void ClearLevelResult();
    void RestartLevel(std::function<void()> callback);
    void ClearLevelRecord();
    void ClearLevelThumb();
    void DeleteLevel(std::function<void()> callback);
    void DeleteLocalZipFiles();
    void InitGamingTempData();

    // Levels made from the player's own pictures.
    LevelMaker& Maker() const;

private:
    LevelOpenFlow& OpenFlow() const;
    LevelLoader& Loader() const;
    LevelProgressKeeper& Progress() const;

    std::unique_ptr<LevelLoader> _loader;
    std::unique_ptr<LevelOpenFlow> _openFlow;
    std::unique_ptr<LevelMaker> _maker;
    std::unique_ptr<LevelProgressKeeper> _progress;
};

}  // namespace hp::level
