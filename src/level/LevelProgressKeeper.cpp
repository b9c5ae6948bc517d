#include "level/LevelProgressKeeper.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analytics/EventTracker.h"
#include "app/AppUtilTextures.h"
#include "app/BusEvents.h"
#include "app/ConfigModel.h"
#include "app/FileUtil.h"
#include "app/LevelUuid.h"
#include "app/MainBus.h"
#include "content/ThumbnailItem.h"
#include "level/GallerySystem.h"
#include "level/GamingModel.h"
#include "level/LevelLoader.h"
#include "level/LevelMaker.h"
#include "level/LevelOpenFlow.h"
#include "level/LevelPackagePaths.h"
#include "level/MadeLevel.h"
#include "platform/Assert.h"
#include "platform/async/Spawn.h"

namespace hp::level {

namespace {

constexpr std::int32_t kCompletedRate = 100;

// Whole percent, truncated, so that a level is saved as complete only when the painting page says so.
std::int32_t SavedRate(const LevelProgress& progress) {
    if (progress.GameComplete()) return kCompletedRate;
    return static_cast<std::int32_t>(progress.GameProgress() * 100.0f);
}

// A record stored as nil has none; the operations below give it a fresh one to write into.
LevelSaveData& SaveRecord(LevelData& level) {
    if (!level.LevelSave) level.LevelSave = std::make_shared<LevelSaveData>();
    return *level.LevelSave;
}

}  // namespace

LevelProgressKeeper::LevelProgressKeeper(app::MainBus& bus, app::ConfigModel& config, GamingModel& model,
                                         GallerySystem& gallery, LevelOpenFlow& openFlow, LevelLoader& loader,
                                         LevelMaker& maker)
    : _bus(bus),
      _configModel(config),
      _gamingModel(model),
      _gallerySystem(gallery),
      _openFlow(openFlow),
      _loader(loader),
      _maker(maker) {}

const std::shared_ptr<LevelData>& LevelProgressKeeper::CurrentLevel() const {
    HP_ASSERT(_gamingModel.CurrentLevelData != nullptr,
              "open a level (OnClickLevelItem) before saving, restarting or deleting it");
    return _gamingModel.CurrentLevelData;
}

async::Task<void> LevelProgressKeeper::SaveLevelData(const LevelProgress& operationRecord) {
    // Written now rather than when the task first runs: the caller's state at the moment it asked is what
    // the gallery writes, and the record need not outlive the call.
    std::shared_ptr<LevelData> level = CurrentLevel();
    LevelSaveData& save = SaveRecord(*level);
    save.LevelRate = SavedRate(operationRecord);
    save.LevelPlaybackIndex = operationRecord.CurrentHistory();
    save.LevelPlayedSeconds = _gamingModel.RealGamePaintTime;
    level->OnChanged();
    // The gallery store folds a save asked for during a running write into one more write after it, and
    // completes each caller only after a write that holds its state.
    return _gallerySystem.CheckAndSaveLevel(std::move(level));
}

async::Task<void> LevelProgressKeeper::UpdateThumbnail(const gfx::RenderTarget& texture) {
    return CurrentLevel()->Thumbnail()->ForceUpdateTexture(texture);
}

void LevelProgressKeeper::CreateResultTexture(ResultPainter& renderer) {
    const bool colored = CurrentLevel()->LevelColor == LevelColorType::Color;
    ClearLevelResult();
    const app::RTConfig& config = _configModel.ResultRTConfig;
    const gfx::Vector2 nominal = _gamingModel.GamingRenderConfig.wallpaperSaveSize;
    const int width = static_cast<int>(nominal.x * config.SizeScale);
    const int height = static_cast<int>(nominal.y * config.SizeScale);
    HP_ASSERT(width > 0 && height > 0,
              "CreateResultTexture needs a loaded level's render configuration and a positive result scale");
    _gamingModel.TextureResult = std::make_unique<gfx::RenderTarget>(
        width, height, app::AppUtil::TextureFormatOf(config.Format), /*depth=*/false);

    renderer.DisableAnimation();
    renderer.ForceComplete();
    renderer.SaveToTexture(*_gamingModel.TextureResult, colored);
    renderer.EnableAnimation();
}

void LevelProgressKeeper::ClearLevelResult() { app::AppUtil::TryRelease(_gamingModel.TextureResult); }

void LevelProgressKeeper::RestartLevel(std::function<void()> callback) {
    analytics::EventTracker::ResultClickRestart(CurrentLevel()->Uuid(), ShowInPageName(_gamingModel.OpenFromPage));
    ClearLevelRecord();
    if (_gamingModel.LoadStatus != LevelLoadStatus::Completed) {
        // The painting page opens behind the loading page, as for any level that is still loading; it would
        // otherwise slide in by itself and start a second time when the loading page hands over.
        _gamingModel.EntryStyle = EntryStyle::Loading;
        std::vector<std::function<void()>> onCompleted;
        if (callback) onCompleted.push_back(std::move(callback));
        _bus.SendEvent(app::ComEventShowUI{app::PageType::Loading, std::move(onCompleted)});
        return;
    }
    _gamingModel.EntryStyle = EntryStyle::Directly;
    _openFlow.ShowGamingPage([this] { _openFlow.SendHideMainPage(); });
    if (callback) callback();
}

void LevelProgressKeeper::ClearLevelRecord() {
    LevelSaveData& save = SaveRecord(*CurrentLevel());
    save.LevelPlaybackIndex.reset();
    save.LevelRate = 0;
    for (auto& [index, area] : _gamingModel.LevelAreas) {
        area->SetBeingFilled(false);
        if (area->MyGroup != nullptr) area->MyGroup->SetFillCount(0);
    }
    ClearLevelThumb();
}

void LevelProgressKeeper::ClearLevelThumb() { CurrentLevel()->Thumbnail()->ForceUseDefaultTexture(); }

void LevelProgressKeeper::DeleteLevel(std::function<void()> callback) {
    async::Spawn(DeleteLevelAsync(CurrentLevel(), std::move(callback)), "LevelProgressKeeper.DeleteLevel");
}

async::Task<void> LevelProgressKeeper::DeleteLevelAsync(std::shared_ptr<LevelData> level,
                                                        std::function<void()> callback) {
    analytics::EventTracker::ResultClickDelete(level->Uuid(), ShowInPageName(_gamingModel.OpenFromPage));
    ClearLevelRecord();
    const bool made = IsMadeLevelUuid(level->Uuid());
    if (!made) DeleteLocalZipFiles();
    level->OnChanged();
    if (made)
        co_await _maker.DeleteMadeLevel(level);
    else
        co_await _gallerySystem.CheckAndSaveLevel(level);
    _loader.ClearLevelMemory(true);
    if (callback) callback();
}

void LevelProgressKeeper::DeleteLocalZipFiles() {
    const std::string& uuid = CurrentLevel()->Uuid();
    // A uuid that cannot name a directory never had files, and must not reach outside the cache.
    if (!app::IsUsableUuid(uuid)) return;
    for (const std::string& path : LevelPackagePaths::Removable(_configModel.CachePath(), uuid))
        async::Spawn(app::FileUtil::TryDeleteFile(path), "LevelProgressKeeper.DeleteLocalZipFiles");
}

void LevelProgressKeeper::InitGamingTempData() { _gamingModel.ResetTempData(); }

}  // namespace hp::level
