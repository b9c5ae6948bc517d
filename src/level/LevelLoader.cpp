#include "level/LevelLoader.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "analytics/EventTracker.h"
#include "app/ConfigModel.h"
#include "app/FileUtil.h"
#include "app/LevelUuid.h"
#include "app/MainBus.h"
#include "content/NetworkSystem.h"
#include "level/GallerySystem.h"
#include "level/GamingModel.h"
#include "level/LevelPackagePaths.h"
#include "level/MadeLevel.h"
#include "level/detail/LevelLoadRun.h"
#include "platform/async/Completion.h"
#include "platform/async/Spawn.h"
#include "platform/async/Stopwatch.h"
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

// Completes its signal on the main thread when it goes, with whether the entry's staging answered at all
// (it did not when it threw), so that the extraction never waits for a stage that is over.
class StageSignal {
public:
    StageSignal(async::MainLoop& loop, std::shared_ptr<async::Completion<bool>> done)
        : _loop(loop), _done(std::move(done)) {}
    StageSignal(const StageSignal&) = delete;
    StageSignal& operator=(const StageSignal&) = delete;
    ~StageSignal() {
        _loop.Post([done = std::move(_done), answered = _answered] { done->Complete(answered); });
    }
    void Answered() { _answered = true; }

private:
    async::MainLoop& _loop;
    std::shared_ptr<async::Completion<bool>> _done;
    bool _answered = false;
};

// Removes what an earlier package left, so that no file of it mixes with the new one's, checks every entry,
// then extracts them side by side on workers and puts them in place together. An entry that is one of the
// level's files is handed to `startJob` with its bytes, so that its reading or decoding goes on on the same
// worker as soon as it is out of the archive, while other entries are still being extracted; the last entry
// of a name is the one whose file stays, so it is the one handed on.
async::Task<Result<void, codec::ZipFailure>> ExtractPackage(
    async::MainLoop& loop, std::shared_ptr<const fs::Bytes> package, std::vector<std::string> stale,
    std::string directory, std::string password,
    std::function<bool(const std::string& path, detail::FileSource source)> startJob) {
    auto plan = [package, stale = std::move(stale), directory, password = std::move(password)] {
        RemoveFiles(stale);
        return std::make_shared<codec::ZipExtraction>(codec::ZipExtraction::Plan(*package, directory, password));
    };
    std::shared_ptr<codec::ZipExtraction> extraction = co_await loop.OnWorker(std::move(plan));
    if (!extraction->Checked().Ok()) co_return extraction->Checked();
    std::map<std::string, std::size_t> lastOfName;
    for (std::size_t i = 0; i < extraction->EntryCount(); ++i) lastOfName[extraction->EntryTarget(i)] = i;

    std::vector<std::shared_ptr<async::Completion<bool>>> stages;
    for (std::size_t i = 0; i < extraction->EntryCount(); ++i) {
        auto done = std::make_shared<async::Completion<bool>>();
        stages.push_back(done);
        const std::string target = extraction->EntryTarget(i);
        if (!target.empty() && lastOfName[target] == i) {
            // The extraction goes with its last stage, not with the decode that follows: what it staged and
            // did not commit is removed as soon as the extraction is over.
            auto keep = [&loop, extraction, package, i, done]() mutable -> Result<fs::Bytes> {
                StageSignal signal(loop, done);
                Result<fs::Bytes, codec::ZipFailure> bytes = extraction->StageEntryKeepingBytes(i);
                extraction.reset();
                package.reset();
                signal.Answered();
                if (!bytes) return Error{bytes.ErrorText()};
                return std::move(bytes).Value();
            };
            if (startJob(directory + target, std::move(keep))) continue;
        }
        auto stage = [&loop, extraction, package, i, done] {
            StageSignal signal(loop, done);
            (void)extraction->StageEntry(i);
            signal.Answered();
        };
        async::Spawn(loop.OnWorker(std::move(stage)), "LevelLoader.StageEntry");
    }
    bool answered = true;
    for (const auto& done : stages) {
        const bool stageAnswered = co_await *done;
        answered = answered && stageAnswered;
    }
    if (!answered) co_return codec::ZipFailure{codec::ZipError::WriteFailed, "an entry could not be extracted"};
    auto commit = [extraction, package] { return extraction->Commit(); };
    co_return co_await loop.OnWorker(std::move(commit));
}

}  // namespace

LevelLoader::LevelLoader(app::MainBus& bus, app::ConfigModel& config, GamingModel& model, GallerySystem& gallery,
                         transfer::NetworkSystem& network)
    : _bus(bus), _configModel(config), _gamingModel(model), _gallerySystem(gallery), _networkSystem(network) {}

LevelLoader::~LevelLoader() = default;

void LevelLoader::LoadLevelAlways(std::shared_ptr<LevelData> levelData) {
    _gamingModel.LoadStatus = LevelLoadStatus::Loading;
    _gallerySystem.PreAddLevel(levelData);
    async::Spawn(LoadLevel(std::move(levelData)), "LevelLoader.LoadLevel");
}

void LevelLoader::OnRetryLoading() {
    _gamingModel.LoadStatus = LevelLoadStatus::Loading;
    if (!_gamingModel.CurrentLevelData) {
        _debugLogger.LogWarning("retry without a level to load");
        return;
    }
    async::Spawn(LoadLevel(_gamingModel.CurrentLevelData), "LevelLoader.LoadLevel");
}

void LevelLoader::AbortLoad() { _tickets.AbortNewest(); }

bool LevelLoader::IsCancel() const { return _tickets.NewestAborted(); }

bool LevelLoader::IsCurrent(const Run* run) const {
    return run == nullptr || (_tickets.IsNewest(*run->ticket) && _gamingModel.LevelUuid() == run->ticket->Uuid());
}

bool LevelLoader::FailFile(const std::string& reason, Run* run) {
    _debugLogger.LogError(reason);
    if (run != nullptr)
        run->refused = true;
    else
        _gamingModel.LoadStatus = LevelLoadStatus::FileFailed;
    return false;
}

async::Task<void> LevelLoader::RefusePackage(const Run& run) {
    // A made level cannot be fetched again: its files stay, whatever failed to read them.
    if (IsMadeLevelUuid(run.ticket->Uuid())) {
        if (IsCurrent(&run)) _gamingModel.LoadStatus = LevelLoadStatus::FileFailed;
        co_return;
    }
    auto remove = [files = LevelPackagePaths::Removable(_configModel.CachePath(), run.ticket->Uuid())] {
        RemoveFiles(files);
    };
    co_await _bus.Services().loop->OnWorker(std::move(remove));
    if (IsCurrent(&run)) _gamingModel.LoadStatus = LevelLoadStatus::FileFailed;
}

async::Task<void> LevelLoader::MarkComplete(const Run& run) {
    if (IsFileExist(run.paths.CompleteMarker)) co_return;
    auto save = app::FileUtil::TrySaveFile(run.paths.CompleteMarker, fs::Bytes{});
    co_await std::move(save);
}

async::Task<void> LevelLoader::LoadLevel(std::shared_ptr<LevelData> levelData) {
    HP_ASSERT(levelData != nullptr, "LoadLevel needs the level to load");
    auto& loop = *_bus.Services().loop;
    Run run(*_bus.Services().clock, _tickets.Issue(levelData->Uuid()));
    if (_gamingModel.DataCleaning) co_await loop.NextFrame();

    run.level = levelData;
    run.paths = LevelPackagePaths::For(_configModel.CachePath(), run.ticket->Uuid(), levelData->LevelColor);
    _lastLoadTimes = {};

    // Only a whole package counts: part of one is downloaded again. One without the marker (extracted by an
    // older version, or by a load cut short before it opened the files) is opened as it stands, and then
    // marked or removed like a new one.
    run.exist = app::IsUsableUuid(run.ticket->Uuid()) && HasEveryFile(run.paths.Needed());
    _debugLogger.Log("level is loading");
    _gamingModel.CurrentLevelData = levelData;
    _gamingModel.Cancelable = true;
    _gamingModel.LocalFile = run.exist;
    _debugLogger.Log(std::string("level local exist:") + (run.exist ? "Yes" : "false"));
    if (!app::IsUsableUuid(run.ticket->Uuid())) {
        FailFile("level uuid \"" + run.ticket->Uuid() + "\" cannot name a directory", nullptr);
        co_return;
    }

    if (!run.exist && IsMadeLevelUuid(run.ticket->Uuid())) {
        FailFile("made level " + run.ticket->Uuid() + " has lost files, and there is nothing to download", nullptr);
        co_return;
    }
    if (!run.exist) {
        const bool extracted = co_await DownloadAndExtract(run);
        if (!extracted) co_return;
    }

    const LevelPackagePaths& paths = run.paths;
    if (!HasEveryFile(paths.Needed())) {
        _debugLogger.Log("level file not complete");
        co_await RefusePackage(run);
        co_return;
    }
    if (run.ticket->Aborted()) {
        _debugLogger.LogWarning("Loading Abort!");
        co_return;
    }
    // The files of a package on the device are read and decoded from here on, while the frame passes.
    if (!run.prefetch) run.prefetch.emplace(paths.Details, paths.Outline, paths.Stencil, paths.Colored, PackColored());
    run.prefetch->StartRest(loop);

    _gamingModel.Cancelable = false;
    co_await loop.NextFrame();
    if (!IsCurrent(&run)) {
        _debugLogger.Log("level load abort");
        co_return;
    }

    ClearLevelMemory(false);
    run.parse.Start();
    const bool loaded = co_await RunLoaders(*run.prefetch, &run);
    if (IsCurrent(&run)) _lastLoadTimes.ParseMilliseconds = run.parse.ElapsedMilliseconds();
    if (!loaded) {
        if (run.refused) co_await RefusePackage(run);
        co_return;
    }
    _debugLogger.Log("Loading time:" + std::to_string(WholeMilliseconds(run.parse.ElapsedMilliseconds())));
    run.parse.Stop();
    // Written before the load reports done: a delete right after it must not meet a marker written later,
    // which would outlive the files it vouches for.
    co_await MarkComplete(run);
    if (!IsCurrent(&run)) co_return;

    if (!run.exist) {
        const auto download = WholeMilliseconds(_lastLoadTimes.DownloadMilliseconds);
        const auto decompress = WholeMilliseconds(_lastLoadTimes.DecompressMilliseconds);
        const auto parse = WholeMilliseconds(_lastLoadTimes.ParseMilliseconds);
        analytics::EventTracker::LoadLevelFirst(download, decompress, parse, download + decompress + parse);
    }
    ReplayHistory(*levelData);
    InitGamingConfig();
    if (_gamingModel.LoadStatus == LevelLoadStatus::Loading) {
        _debugLogger.Log("level load completed");
        _gamingModel.LocalFile = true;
        _gamingModel.LoadStatus = LevelLoadStatus::Completed;
    }
}

async::Task<bool> LevelLoader::DownloadAndExtract(Run& run) {
    auto& loop = *_bus.Services().loop;
    transfer::GetRequestConfig config;
    config.SetUrl(run.level->LevelDataUrl.value_or(""));
    config.RetryTimes = 1;
    config.Timeout = 60;
    config.ResumeKey = run.ticket->Uuid() + "download";
    config.CancellationToken = run.ticket->Token();

    run.download.Start();
    Result<fs::Bytes, transfer::RequestFailure> package = transfer::RequestFailure{};
    std::string fileError;
    try {
        package = co_await _networkSystem.BreakpointGet(std::move(config));
    } catch (const std::exception& error) {
        fileError = error.what();
    }
    run.download.Stop();

    if (run.ticket->Aborted()) co_return false;
    // A load that another one has replaced leaves the status to the newer load, whatever its download did.
    if (!IsCurrent(&run)) {
        _debugLogger.Log("level load abort");
        co_return false;
    }
    _lastLoadTimes.DownloadMilliseconds = run.download.ElapsedMilliseconds();
    if (!fileError.empty() || !package) {
        _debugLogger.Log("level download failed");
        if (!fileError.empty()) _debugLogger.LogError(fileError);
        _gamingModel.LoadStatus = LevelLoadStatus::DownloadFailed;
        co_return false;
    }
    _debugLogger.Log("level download successful");

    run.decompress.Start();
    run.prefetch.emplace(run.paths.Details, run.paths.Outline, run.paths.Stencil, run.paths.Colored, PackColored());
    Result<void, codec::ZipFailure> unzipped;
    try {
        auto bytes = std::make_shared<const fs::Bytes>(std::move(package).Value());
        std::function<bool(const std::string&, detail::FileSource)> startJob =
            [&loop, &prefetch = *run.prefetch](const std::string& path, detail::FileSource source) {
                return prefetch.Start(loop, path, std::move(source));
            };
        unzipped = co_await ExtractPackage(
            loop, std::move(bytes), LevelPackagePaths::Removable(_configModel.CachePath(), run.ticket->Uuid()),
            run.paths.Directory, _configModel.GetLevelPassword(run.ticket->Uuid()), std::move(startJob));
    } catch (const std::exception& error) {
        unzipped = codec::ZipFailure{codec::ZipError::WriteFailed, error.what()};
    }
    run.decompress.Stop();
    if (!IsCurrent(&run)) {
        _debugLogger.Log("level load abort");
        co_return false;
    }
    _lastLoadTimes.DecompressMilliseconds = run.decompress.ElapsedMilliseconds();
    if (unzipped.Ok()) {
        _debugLogger.Log("level unZip");
        co_return true;
    }
    switch (unzipped.Error().code) {
        // Nothing of the package was written, so the file check that follows ends the run.
        case codec::ZipError::WrongPassword:
        case codec::ZipError::Damaged: _debugLogger.LogWarning("level unZip incomplete: " + unzipped.ErrorText()); break;
        default:
            _debugLogger.Log("level unZip failed: " + unzipped.ErrorText());
            _gamingModel.LoadStatus = LevelLoadStatus::FileFailed;
            co_return false;
    }
    co_return true;
}

void LevelLoader::ReplayHistory(const LevelData& levelData) {
    if (!levelData.LevelSave || !levelData.LevelSave->LevelPlaybackIndex) return;
    for (std::int32_t index : *levelData.LevelSave->LevelPlaybackIndex) {
        auto* area = _gamingModel.LevelAreas.Find(index);
        if (area == nullptr) continue;
        (*area)->SetBeingFilled(true);
        if (LevelGroupData* group = (*area)->MyGroup) group->SetFillCount(group->FillCount() + 1);
    }
}

void LevelLoader::InitGamingConfig() {
    _gamingModel.GamingRenderConfig = GamingRenderConfig::ForLoadedLevel();
    _gamingModel.RendererSize = kLoadedRendererSize;
}

}  // namespace hp::level
