#include "level/GallerySystem.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "app/ConfigModel.h"
#include "app/FileUtil.h"
#include "app/MainBus.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "level/GalleryCodec.h"
#include "platform/Assert.h"
#include "platform/async/Completion.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/log/Log.h"

namespace hp::level {

namespace {

constexpr const char* kLogTag = "GallerySystem";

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

// The bytes on their way to the gallery file, shared by the main thread, which hands them in, and the
// worker, which writes them. The worker decides to stop under the same lock that bytes are handed in
// under, so bytes handed in are never left unwritten.
struct GallerySystem::WriteQueue {
    struct Waiter {
        std::uint64_t number;
        std::shared_ptr<async::Completion<void>> written;
    };
    struct Handed {
        std::uint64_t number;
        bool startWriter;
    };

    explicit WriteQueue(FileWriter fileWriter) : writer(std::move(fileWriter)) {}

    // Main thread. Keeps only the newest bytes: each encodes the whole gallery, older ones included.
    Handed HandIn(fs::Bytes bytes) {
        std::lock_guard lock(mutex);
        pending = std::move(bytes);
        const bool startWriter = !std::exchange(gallerySaving, true);
        return {++handedIn, startWriter};
    }

    // Worker: writes the newest bytes until none are left, telling the main thread after each write.
    static void Drain(const std::shared_ptr<WriteQueue>& queue, const std::string& path, async::MainLoop& loop) {
        for (;;) {
            fs::Bytes bytes;
            std::uint64_t number = 0;
            {
                std::lock_guard lock(queue->mutex);
                if (!queue->pending) {
                    queue->gallerySaving = false;
                    queue->stopped.notify_all();
                    return;
                }
                bytes = std::move(*queue->pending);
                queue->pending.reset();
                number = queue->handedIn;
            }
            try {
                queue->writer(path, bytes);
            } catch (const std::exception& error) {
                // The callers still complete: like a failed write, this one is logged and the next save retries.
                app::DebugLogger::LogError(std::string("gallery save failed: ") + error.what(), kLogTag);
            }
            loop.Post([queue, number] { queue->MarkWritten(number); });
        }
    }

    // Blocks until the worker has written everything handed in and stopped.
    void WaitUntilStopped() {
        std::unique_lock lock(mutex);
        stopped.wait(lock, [this] { return !gallerySaving; });
    }

    // Main thread: completes every caller whose bytes, or newer ones, have been written.
    void MarkWritten(std::uint64_t number) {
        std::vector<std::shared_ptr<async::Completion<void>>> due;
        std::erase_if(waiters, [&](const Waiter& waiter) {
            if (waiter.number > number) return false;
            due.push_back(waiter.written);
            return true;
        });
        // A resumed caller may save again and add a waiter, so none is resumed while the list is walked.
        for (const auto& written : due) written->Complete();
    }

    const FileWriter writer;

    std::mutex mutex;
    std::condition_variable stopped;   // signalled when the worker stops
    std::optional<fs::Bytes> pending;  // the newest bytes no write has taken yet
    std::uint64_t handedIn = 0;        // the number of the newest bytes handed in
    bool gallerySaving = false;        // a worker is writing, and will take `pending` before it stops

    std::vector<Waiter> waiters;  // main thread only
};

GallerySystem::GallerySystem() : GallerySystem(WriteGalleryFile) {}

GallerySystem::GallerySystem(FileWriter writer) : _writes(std::make_shared<WriteQueue>(std::move(writer))) {}

void GallerySystem::WriteGalleryFile(const std::string& path, const fs::Bytes& bytes) {
    if (auto directory = app::FileUtil::GetFileDirectory(path); !directory.empty()) {
        std::error_code error;
        std::filesystem::create_directories(directory, error);
        if (error) {
            app::DebugLogger::LogError("save " + path + " failed: " + error.message(), kLogTag);
            return;
        }
    }
    if (auto error = fs::WriteFileKeepingPrevious(path, PreviousGenerationPath(path), bytes); !error.empty())
        app::DebugLogger::LogError("save " + path + " failed: " + error, kLogTag);
}

std::string GallerySystem::PreviousGenerationPath(const std::string& path) { return path + ".prev"; }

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
    // The newest generation first. A missing newest one with a previous one is a write cut off between its
    // two renames; a generation that cannot be decoded is kept aside, so that no later save overwrites it.
    const std::array<std::string, 2> generations{_galleryDataPath, PreviousGenerationPath(_galleryDataPath)};
    bool setAside = false;
    for (const auto& path : generations) {
        auto bytes = co_await app::FileUtil::TryLoadFile(path);
        if (!bytes) continue;
        auto decoded = GalleryCodec::Deserialize(*bytes);
        if (!decoded.Ok()) {
            co_await SetAsideCorruptFile(path, decoded.ErrorText());
            setAside = true;
            continue;
        }
        if (path != _galleryDataPath) log::Warn("gallery loaded from its previous generation {}", path);
        if (!decoded.Value()) co_return;
        auto& data = *decoded.Value();
        Model().InitGalleryData(std::move(data.LevelInProgress), std::move(data.LevelCompleted),
                                std::move(data.LevelDataDict), _networkSystem, _cacheSystem);
        co_return;
    }
    if (setAside) log::Error("no generation of the gallery file can be decoded; starting with an empty gallery");
}

async::Task<void> GallerySystem::SetAsideCorruptFile(std::string path, std::string reason) {
    const auto base = path + ".corrupt-" + Timestamp(Bus().Services().clock->LocalNow());
    auto move = [path, base] { return MoveAside(path, base); };
    auto result = co_await async::OnWorker(std::move(move));
    if (result.error.empty()) {
        log::Error("gallery file {} cannot be decoded ({}); kept as {}", path, reason, result.movedTo);
    } else {
        log::Error("gallery file {} cannot be decoded ({}) and could not be kept aside ({})", path, reason,
                   result.error);
    }
}

async::Task<void> GallerySystem::SaveGalleryData() {
    std::optional<fs::Bytes> bytes;
    try {
        bytes = GalleryCodec::Serialize(Model().GetUserPlayedData());
    } catch (const std::exception& error) {
        _debugLogger.LogError(std::string("gallery save failed: ") + error.what());
    }
    if (!bytes) co_return;
    const auto handed = _writes->HandIn(std::move(*bytes));
    auto written = std::make_shared<async::Completion<void>>();
    _writes->waiters.push_back({handed.number, written});
    if (handed.startWriter) StartWriter();
    co_await *written;
}

void GallerySystem::WaitForWrites() { _writes->WaitUntilStopped(); }

void GallerySystem::StartWriter() {
    auto& loop = async::MainLoop::Current();
    auto drain = [queue = _writes, path = _galleryDataPath, &loop] { WriteQueue::Drain(queue, path, loop); };
    async::Spawn(loop.OnWorker(std::move(drain)), "GallerySystem.SaveGalleryData");
}

async::Task<void> GallerySystem::CheckAndSaveLevel(std::shared_ptr<LevelData> levelData) {
    Model().UpdateLevel(levelData);
    if (_onGalleryDataChanged) _onGalleryDataChanged();
    co_await SaveGalleryData();
}

async::Task<void> GallerySystem::RemoveAndSaveLevel(std::string uuid) {
    Model().RemoveLevel(uuid);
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
