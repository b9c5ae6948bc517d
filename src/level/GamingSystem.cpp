#include "level/GamingSystem.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "analytics/EventTracker.h"
#include "app/AppModel.h"
#include "app/BusEvents.h"
#include "app/ConfigModel.h"
#include "app/FileUtil.h"
#include "app/MainBus.h"
#include "app/LevelUuid.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "level/GallerySystem.h"
#include "level/GamingModel.h"
#include "level/LevelPackagePaths.h"
#include "level/detail/LoadState.h"
#include "platform/async/Spawn.h"
#include "platform/async/Stopwatch.h"
#include "platform/async/WhenAll.h"
#include "platform/codec/ZipArchive.h"

namespace hp::level {

namespace {

using app::FileUtil::IsFileExist;

std::int32_t WholeMilliseconds(double milliseconds) { return static_cast<std::int32_t>(milliseconds); }

bool HasEveryFile(const std::vector<std::string>& files) {
    return std::ranges::all_of(files, [](const std::string& file) { return IsFileExist(file); });
}

// Blocking; a file that is missing or cannot be removed is passed over.
void RemoveFiles(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
}

// Removes what an earlier package left, so that no file of it mixes with the new one's, checks every entry,
// then extracts them side by side on workers, then puts them in place together.
async::Task<Result<void, codec::ZipFailure>> ExtractPackage(async::MainLoop& loop,
                                                            std::shared_ptr<const fs::Bytes> package,
                                                            std::vector<std::string> stale, std::string directory,
                                                            std::string password) {
    auto plan = [package, stale = std::move(stale), directory = std::move(directory), password = std::move(password)] {
        RemoveFiles(stale);
        return std::make_shared<codec::ZipExtraction>(codec::ZipExtraction::Plan(*package, directory, password));
    };
    std::shared_ptr<codec::ZipExtraction> extraction = co_await loop.OnWorker(std::move(plan));
    if (!extraction->Checked().Ok()) co_return extraction->Checked();
    std::vector<async::Task<Result<void, codec::ZipFailure>>> stages;
    for (std::size_t i = 0; i < extraction->EntryCount(); ++i) {
        auto stage = [extraction, i] { return extraction->StageEntry(i); };
        stages.push_back(loop.OnWorker(std::move(stage)));
    }
    co_await async::WhenAll(std::move(stages));
    auto commit = [extraction, package] { return extraction->Commit(); };
    co_return co_await loop.OnWorker(std::move(commit));
}

}  // namespace

GamingSystem::GamingSystem() = default;
GamingSystem::~GamingSystem() = default;

async::Task<void> GamingSystem::AsyncInit() {
    auto& bus = Bus();
    _configModel = &bus.GetModel<app::ConfigModel>();
    _gamingModel = &bus.GetModel<GamingModel>();
    _networkSystem = &bus.GetSystem<transfer::NetworkSystem>();
    _gallerySystem = &bus.GetSystem<GallerySystem>();
    _cacheSystem = &bus.GetSystem<transfer::CacheSystem>();
    _appModel = &bus.GetModel<app::AppModel>();
    co_return;
}

void GamingSystem::OnClickLevelItem(std::shared_ptr<LevelData> levelData, ShowInPage fromPage, std::string category,
                                    std::int32_t index) {
    HP_ASSERT(levelData != nullptr, "OnClickLevelItem needs the tapped level");
    _debugLogger.Log("level item click");
    _gamingModel->OpenFromCategory = std::move(category);
    _gamingModel->LocalFile = false;
    _gamingModel->OpenFromPage = fromPage;
    _gamingModel->LevelItemIndex = index;

    const LevelSaveData* save = levelData->LevelSave.get();
    if (save != nullptr && save->IsCompleted()) {
        _gamingModel->CurrentLevelData = levelData;
        LoadAndEnterResult(levelData, [this, levelData] { LoadLevelAlways(levelData); });
    } else if (save == nullptr || save->IsNoProgress() || _appModel->CurrentPageType != app::PageType::Gallery) {
        LoadAndEnterGame(levelData);
        LoadLevelAlways(levelData);
    } else {
        _gamingModel->CurrentLevelData = levelData;
        EnterContinue([this, levelData] { LoadAndEnterGame(levelData); },
                      [this, levelData] { LoadLevelAlways(levelData); });
    }
}

void GamingSystem::LoadAndEnterResult(std::shared_ptr<LevelData> /*levelData*/, std::function<void()> onLoadAsync) {
    auto afterSlideIn = [this, onLoadAsync = std::move(onLoadAsync)] {
        SendHideMainPage();
        if (onLoadAsync) onLoadAsync();
    };
    Bus().SendEvent(app::ComEventShowUI{app::PageType::Result, {std::move(afterSlideIn)}});
}

void GamingSystem::LoadAndEnterGame(std::shared_ptr<LevelData> levelData) {
    if (_gamingModel->LevelUuid() == levelData->Uuid() && _gamingModel->LoadStatus == LevelLoadStatus::Completed) {
        _gamingModel->EntryStyle = EntryStyle::Directly;
        ShowGamingPage([this] { SendHideMainPage(); });
    } else {
        _gamingModel->EntryStyle = EntryStyle::Loading;
        Bus().SendEvent(app::ComEventShowUI{app::PageType::Loading, {}});
    }
}

void GamingSystem::EnterContinue(std::function<void()> onContinue, std::function<void()> onLoadAsync) {
    Bus().SendEvent(app::ComEventShowUI{app::PageType::Continue, {std::move(onContinue), std::move(onLoadAsync)}});
}

void GamingSystem::ShowGamingPage(std::function<void()> onCompleted) {
    Bus().SendEvent(app::ComEventShowUI{app::PageType::Game, {std::move(onCompleted)}});
}

void GamingSystem::HideGamingPage() {
    Bus().SendEvent(app::ComEventShowMainPage{});
    Bus().SendEvent(app::ComEventHideUI{app::PageType::Game, {}});
}

void GamingSystem::SendHideMainPage() { Bus().SendEvent(app::ComEventHideMainPage{}); }

void GamingSystem::LoadLevelAlways(std::shared_ptr<LevelData> levelData) {
    _gamingModel->LoadStatus = LevelLoadStatus::Loading;
    _gallerySystem->PreAddLevel(levelData);
    async::Spawn(LoadLevel(std::move(levelData)), "GamingSystem.LoadLevel");
}

void GamingSystem::OnRetryLoading() {
    _gamingModel->LoadStatus = LevelLoadStatus::Loading;
    if (!_gamingModel->CurrentLevelData) {
        _debugLogger.LogWarning("retry without a level to load");
        return;
    }
    async::Spawn(LoadLevel(_gamingModel->CurrentLevelData), "GamingSystem.LoadLevel");
}

void GamingSystem::AbortLoad() {
    for (const auto& weak : _actionLoadingAbort)
        if (auto flag = weak.lock()) *flag = true;
    if (_cts) _cts->Cancel();
}

bool GamingSystem::IsCancel() const { return _cts && _cts->IsCancellationRequested(); }

void GamingSystem::AddAbortSetter(const std::shared_ptr<bool>& flag) {
    std::erase_if(_actionLoadingAbort, [](const std::weak_ptr<bool>& weak) { return weak.expired(); });
    _actionLoadingAbort.push_back(flag);
}

bool GamingSystem::IsCurrent(const Load* load) const {
    return load == nullptr || (load->generation == _loadGeneration && _gamingModel->LevelUuid() == load->uuid);
}

bool GamingSystem::FailFile(const std::string& reason, Load* load) {
    _debugLogger.LogError(reason);
    if (load != nullptr)
        load->refused = true;
    else
        _gamingModel->LoadStatus = LevelLoadStatus::FileFailed;
    return false;
}

async::Task<void> GamingSystem::RefusePackage(const Load& load) {
    auto remove = [files = LevelPackagePaths::Removable(_configModel->CachePath(), load.uuid)] { RemoveFiles(files); };
    co_await Bus().Services().loop->OnWorker(std::move(remove));
    if (IsCurrent(&load)) _gamingModel->LoadStatus = LevelLoadStatus::FileFailed;
}

void GamingSystem::MarkComplete(const Load& load) {
    if (IsFileExist(load.paths.CompleteMarker)) return;
    async::Spawn(app::FileUtil::TrySaveFile(load.paths.CompleteMarker, fs::Bytes{}), "GamingSystem.MarkComplete");
}

async::Task<void> GamingSystem::LoadLevel(std::shared_ptr<LevelData> levelData, bool /*retry*/) {
    HP_ASSERT(levelData != nullptr, "LoadLevel needs the level to load");
    auto& loop = *Bus().Services().loop;
    Load load(*Bus().Services().clock);
    load.generation = ++_loadGeneration;
    if (_gamingModel->DataCleaning) co_await loop.NextFrame();

    load.abort = std::make_shared<bool>(false);
    AddAbortSetter(load.abort);
    load.level = levelData;
    load.uuid = levelData->Uuid();
    load.paths = LevelPackagePaths::For(_configModel->CachePath(), load.uuid, levelData->LevelColor);
    _lastLoadTimes = {};

    // Only a whole package counts: part of one is downloaded again. One without the marker (extracted by an
    // older version, or by a load cut short before it opened the files) is opened as it stands, and then
    // marked or removed like a new one.
    load.exist = app::IsUsableUuid(load.uuid) && HasEveryFile(load.paths.Needed());
    _debugLogger.Log("level is loading");
    _gamingModel->CurrentLevelData = levelData;
    _gamingModel->Cancelable = true;
    _gamingModel->LocalFile = load.exist;
    _debugLogger.Log(std::string("level local exist:") + (load.exist ? "Yes" : "false"));
    if (!app::IsUsableUuid(load.uuid)) {
        FailFile("level uuid \"" + load.uuid + "\" cannot name a directory", nullptr);
        co_return;
    }

    if (!load.exist) {
        const bool extracted = co_await DownloadAndExtract(load);
        if (!extracted) co_return;
    }

    const LevelPackagePaths& paths = load.paths;
    if (!HasEveryFile(paths.Needed())) {
        _debugLogger.Log("level file not complete");
        co_await RefusePackage(load);
        co_return;
    }
    if (*load.abort) {
        *load.abort = false;
        _debugLogger.LogWarning("Loading Abort!");
        co_return;
    }

    _gamingModel->Cancelable = false;
    co_await loop.NextFrame();
    if (!IsCurrent(&load)) {
        _debugLogger.Log("level load abort");
        co_return;
    }

    ClearLevelMemory(false);
    load.parse.Start();
    Prefetch prefetch(loop, paths.Details, paths.Outline, paths.Stencil, paths.Colored);
    const bool loaded = co_await RunLoaders(prefetch, &load);
    if (IsCurrent(&load)) _lastLoadTimes.ParseMilliseconds = load.parse.ElapsedMilliseconds();
    if (!loaded) {
        if (load.refused) co_await RefusePackage(load);
        co_return;
    }
    _debugLogger.Log("Loading time:" + std::to_string(WholeMilliseconds(load.parse.ElapsedMilliseconds())));
    load.parse.Stop();

    if (!load.exist) {
        const auto download = WholeMilliseconds(_lastLoadTimes.DownloadMilliseconds);
        const auto decompress = WholeMilliseconds(_lastLoadTimes.DecompressMilliseconds);
        const auto parse = WholeMilliseconds(_lastLoadTimes.ParseMilliseconds);
        analytics::EventTracker::LoadLevelFirst(download, decompress, parse, download + decompress + parse);
    }
    ReplayHistory(*levelData);
    InitGamingConfig();
    if (_gamingModel->LoadStatus == LevelLoadStatus::Loading) {
        _debugLogger.Log("level load completed");
        _gamingModel->LocalFile = true;
        _gamingModel->LoadStatus = LevelLoadStatus::Completed;
    }
    MarkComplete(load);
}

async::Task<bool> GamingSystem::DownloadAndExtract(Load& load) {
    auto& loop = *Bus().Services().loop;
    auto cts = std::make_shared<async::CancellationSource>();
    _cts = cts;
    transfer::GetRequestConfig config;
    config.SetUrl(load.level->LevelDataUrl.value_or(""));
    config.RetryTimes = 1;
    config.Timeout = 60;
    config.ResumeKey = load.uuid + "download";
    config.CancellationToken = cts->Token();

    load.download.Start();
    Result<fs::Bytes, transfer::RequestFailure> package = transfer::RequestFailure{};
    std::string fileError;
    try {
        package = co_await _networkSystem->BreakpointGet(std::move(config));
    } catch (const std::exception& error) {
        fileError = error.what();
    }
    load.download.Stop();

    if (cts->IsCancellationRequested()) co_return false;
    // A load that another one has replaced leaves the status to the newer load, whatever its download did.
    if (!IsCurrent(&load)) {
        _debugLogger.Log("level load abort");
        co_return false;
    }
    _lastLoadTimes.DownloadMilliseconds = load.download.ElapsedMilliseconds();
    if (!fileError.empty() || !package) {
        _debugLogger.Log("level download failed");
        if (!fileError.empty()) _debugLogger.LogError(fileError);
        _gamingModel->LoadStatus = LevelLoadStatus::DownloadFailed;
        co_return false;
    }
    _debugLogger.Log("level download successful");

    load.decompress.Start();
    Result<void, codec::ZipFailure> unzipped;
    try {
        auto bytes = std::make_shared<const fs::Bytes>(std::move(package).Value());
        unzipped = co_await ExtractPackage(loop, std::move(bytes),
                                           LevelPackagePaths::Removable(_configModel->CachePath(), load.uuid),
                                           load.paths.Directory, _configModel->GetLevelPassword(load.uuid));
    } catch (const std::exception& error) {
        unzipped = codec::ZipFailure{codec::ZipError::WriteFailed, error.what()};
    }
    load.decompress.Stop();
    if (!IsCurrent(&load)) {
        _debugLogger.Log("level load abort");
        co_return false;
    }
    _lastLoadTimes.DecompressMilliseconds = load.decompress.ElapsedMilliseconds();
    if (unzipped.Ok()) {
        _debugLogger.Log("level unZip");
        co_return true;
    }
    switch (unzipped.Error().code) {
        // Nothing of the package was written, so the file check that follows ends the load.
        case codec::ZipError::WrongPassword:
        case codec::ZipError::Damaged:
            _debugLogger.LogWarning("level unZip incomplete: " + unzipped.ErrorText());
            break;
        default:
            _debugLogger.Log("level unZip failed: " + unzipped.ErrorText());
            _gamingModel->LoadStatus = LevelLoadStatus::FileFailed;
            co_return false;
    }
    co_return true;
}

void GamingSystem::ReplayHistory(const LevelData& levelData) {
    if (!levelData.LevelSave || !levelData.LevelSave->LevelPlaybackIndex) return;
    for (std::int32_t index : *levelData.LevelSave->LevelPlaybackIndex) {
        auto* area = _gamingModel->LevelAreas.Find(index);
        if (area == nullptr) continue;
        (*area)->SetBeingFilled(true);
        if (LevelGroupData* group = (*area)->MyGroup) group->SetFillCount(group->FillCount() + 1);
    }
}

void GamingSystem::InitGamingConfig() {
    _gamingModel->GamingRenderConfig = GamingRenderConfig::ForLoadedLevel();
    _gamingModel->RendererSize = kLoadedRendererSize;
}

}  // namespace hp::level
