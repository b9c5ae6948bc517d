#include "level/GallerySystem.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/ConfigModel.h"
#include "app/FileUtil.h"
#include "app/MainBus.h"
#include "content/transfer/CacheSystem.h"
#include "content/transfer/NetworkSystem.h"
#include "level/GalleryCodec.h"
#include "platform/Assert.h"
#include "platform/async/MainLoop.h"
#include "platform/log/Log.h"

namespace hp::level {

namespace {

std::string Timestamp(async::LocalTime now) {
    using namespace std::chrono;
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{floor<seconds>(now - day)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

struct SetAsideResult {
    std::string movedTo;
    std::string error;
};

// Renames the file to `base`, or to `base`-2, -3 ... when that name is taken, so no earlier copy is lost.
// Errors are answered, never thrown: the launch goes on either way.
SetAsideResult MoveAside(const std::string& path, const std::string& base) {
    namespace stdfs = std::filesystem;
    SetAsideResult result{base, {}};
    auto taken = [](const std::string& name) {
        std::error_code absent;  // set for a name that is free, too
        return stdfs::exists(stdfs::symlink_status(name, absent));
    };
    for (int copy = 2; taken(result.movedTo); ++copy) result.movedTo = base + "-" + std::to_string(copy);
    std::error_code error;
    stdfs::rename(path, result.movedTo, error);
    if (error) result.error = error.message();
    return result;
}

}  // namespace

GallerySystem::GallerySystem()
    : GallerySystem([](std::string path, fs::Bytes bytes) {
          return app::FileUtil::TrySaveFile(std::move(path), std::move(bytes));
      }) {}

GallerySystem::GallerySystem(FileWriter writer) : _writer(std::move(writer)) {}

GalleryModel& GallerySystem::Model() const {
    HP_ASSERT(_galleryModel != nullptr, "GallerySystem used before its AsyncInit ran; await the launch first");
    return *_galleryModel;
}

async::Task<void> GallerySystem::AsyncInit() {
    auto& bus = Bus();
    _networkSystem = &bus.GetSystem<transfer::NetworkSystem>();
    _cacheSystem = &bus.GetSystem<transfer::CacheSystem>();
    _galleryModel = &bus.GetModel<GalleryModel>();
    _configModel = &bus.GetModel<app::ConfigModel>();
    _galleryDataPath = _configModel->UserDataPath() + GalleryDataSaveName;
    co_await LoadGalleryData();
}

async::Task<void> GallerySystem::LoadGalleryData() {
    auto bytes = co_await app::FileUtil::TryLoadFile(_galleryDataPath);
    if (!bytes) co_return;
    auto decoded = GalleryCodec::Deserialize(*bytes);
    if (!decoded.Ok()) {
        co_await SetAsideCorruptFile(std::move(decoded.error));
        co_return;
    }
    if (!decoded.data) co_return;
    auto& data = *decoded.data;
    Model().InitGalleryData(std::move(data.LevelInProgress), std::move(data.LevelCompleted),
                            std::move(data.LevelDataDict), _networkSystem, _cacheSystem);
}

async::Task<void> GallerySystem::SetAsideCorruptFile(std::string reason) {
    const auto base = _galleryDataPath + ".corrupt-" + Timestamp(Bus().Services().clock->LocalNow());
    auto move = [path = _galleryDataPath, base] { return MoveAside(path, base); };
    auto result = co_await async::OnWorker(std::move(move));
    if (result.error.empty()) {
        log::Error("gallery file {} cannot be decoded ({}); kept as {}, starting with an empty gallery",
                   _galleryDataPath, reason, result.movedTo);
    } else {
        log::Error(
            "gallery file {} cannot be decoded ({}) and could not be kept aside ({}); starting with an empty gallery",
            _galleryDataPath, reason, result.error);
    }
}

async::Task<void> GallerySystem::SaveGalleryData() {
    if (_gallerySaving) {
        // The running write has already taken its state; one more write after it takes the state then.
        _saveAgain = true;
        auto nextWrite = _nextWrite;
        co_await *nextWrite;
        co_return;
    }
    _gallerySaving = true;
    do {
        _saveAgain = false;
        auto thisWrite = std::exchange(_nextWrite, std::make_shared<async::Completion<void>>());
        co_await WriteCurrentState();
        thisWrite->Complete();
    } while (_saveAgain);
    _gallerySaving = false;
}

async::Task<void> GallerySystem::WriteCurrentState() {
    try {
        auto bytes = GalleryCodec::Serialize(Model().GetUserPlayedData());
        co_await _writer(_galleryDataPath, std::move(bytes));
    } catch (const std::exception& error) {
        // The next save writes again; a failure here must not leave the writes stuck as running.
        _debugLogger.LogError(std::string("gallery save failed: ") + error.what());
    }
}

async::Task<void> GallerySystem::CheckAndSaveLevel(std::shared_ptr<LevelData> levelData) {
    Model().UpdateLevel(levelData);
    if (_onGalleryDataChanged) _onGalleryDataChanged();
    co_await SaveGalleryData();
}

void GallerySystem::PreAddLevel(const std::shared_ptr<LevelData>& levelData) { Model().PreAddLevel(levelData); }

std::shared_ptr<LevelData> GallerySystem::TryGetLevelData(const std::string& uuid) const {
    return Model().TryGetLevelData(uuid);
}

std::shared_ptr<LevelSaveData> GallerySystem::TryGetLevelSave(const std::string& uuid) const {
    // A gallery level's save record is set when the level is adopted and never replaced, so it can be
    // read here without the model's lock.
    if (auto level = Model().TryGetLevelData(uuid); level && level->LevelSave) return level->LevelSave;
    return std::make_shared<LevelSaveData>();
}

int GallerySystem::GetGalleryInProgressCount() const { return static_cast<int>(Model().LevelInProgressCount()); }

int GallerySystem::GetGalleryCompletedCount() const { return static_cast<int>(Model().ListCompletedCount()); }

std::shared_ptr<LevelData> GallerySystem::GetGalleryInProgressByIndex(int index) const {
    return index < 0 ? nullptr : Model().LevelInProgressAt(static_cast<std::size_t>(index));
}

std::shared_ptr<LevelData> GallerySystem::GetGalleryCompletedByIndex(int index) const {
    return index < 0 ? nullptr : Model().ListCompletedAt(static_cast<std::size_t>(index));
}

void GallerySystem::SetGalleryDataChangedListener(std::function<void()> onGalleryDataChanged) {
    _onGalleryDataChanged = std::move(onGalleryDataChanged);
}

}  // namespace hp::level
