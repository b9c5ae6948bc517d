/*
 * Runs picture loading, previewing and level making as worker jobs and awaits their answers. Each
 * task packs its input into a lambda that owns its copies, so the job does not depend on the
 * caller's variables. For a level, Make reads the paths and the password from the config first,
 * MakeInto generates, extracts and moves the files on the worker, and Make then fills in the
 * LevelData that points at the result.
 */
#include "screens/make/GeneratorLevelMaker.h"

#include <random>
#include <system_error>

#include "app/ConfigModel.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "platform/async/MainLoop.h"
#include "platform/codec/ZipArchive.h"

namespace hp::screens {

namespace {

using levelgen::PictureError;
using levelgen::PictureProblem;

// Makes the package in `work`, extracts it beside, and moves the level's folder into the cache in one rename.
PictureAnswer<void> MakeInto(const levelgen::Picture& picture, levelgen::Detail detail, const std::string& uuid,
                             const std::filesystem::path& work, const std::filesystem::path& target,
                             const std::string& password, const levelgen::GenerationControl& control) {
    std::error_code error;
    // Starts from an empty folder; with an error code passed in, a folder that does not exist is
    // no failure and nothing throws.
    std::filesystem::remove_all(work, error);
    auto made = levelgen::MakePictureLevel(picture, detail, uuid, work, password, control);
    auto cleanUp = [&] { std::filesystem::remove_all(work, error); };
    if (!made) {
        cleanUp();
        return made.Error();
    }
    // Extracting inside the work folder means that one removal of it also takes away a partly
    // extracted level.
    const std::filesystem::path extracted = work / uuid;
    if (auto unzipped = codec::ExtractTo(made->package, extracted, password); !unzipped) {
        cleanUp();
        return PictureError{PictureProblem::WriteFailed, unzipped.ErrorText()};
    }
    // A rename does not create missing parents, so the cache folder has to exist first. Nor does
    // it copy between file systems, so the work folder and the cache must share one.
    std::filesystem::create_directories(target.parent_path(), error);
    std::filesystem::rename(extracted, target, error);
    cleanUp();
    if (error) return PictureError{PictureProblem::WriteFailed, "cannot move the level into place: " + error.message()};
    return {};
}

}  // namespace

std::string GeneratorLevelMaker::NewUuid() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string uuid = "mine-";
    // Each digit carries 4 random bits, 128 in all; 16 divides the device's range evenly, so no
    // digit is favoured.
    for (int i = 0; i < 32; ++i) uuid += kHex[device() % 16];
    return uuid;
}

async::Task<PictureAnswer<levelgen::Picture>> GeneratorLevelMaker::Load(std::filesystem::path file) {
    // Each job is built in its own statement: GCC 12 destroys a capturing lambda built inside a co_await twice.
    auto job = [file = std::move(file)] { return levelgen::LoadPicture(file); };
    co_return co_await _bus.Services().loop->OnWorker(std::move(job));
}

async::Task<PictureAnswer<codec::Image>> GeneratorLevelMaker::Preview(levelgen::Picture picture,
                                                                      levelgen::Detail detail, int side,
                                                                      std::stop_token stop) {
    // The copied token shares its state with the caller's stop source, so a stop asked for later
    // still reaches a preview that is already running.
    auto job = [picture = std::move(picture), detail, side, stop] {
        return levelgen::PreviewLevel(picture, detail, side, {.stop = stop, .progress = nullptr});
    };
    co_return co_await _bus.Services().loop->OnWorker(std::move(job));
}

async::Task<PictureAnswer<std::shared_ptr<level::LevelData>>> GeneratorLevelMaker::Make(
    levelgen::Picture picture, levelgen::Detail detail, std::function<void(float)> progress, std::stop_token stop) {
    const auto& config = _bus.GetModel<app::ConfigModel>();
    const std::string uuid = NewUuid();
    // The uuid is part of the path, so two makings never share a work folder.
    const std::filesystem::path work = std::filesystem::path(config.RootPath()) / "Making" / uuid;
    const std::filesystem::path target = std::filesystem::path(config.CachePath()) / uuid;
    const std::string password = config.GetLevelPassword(uuid);
    // The uuid is copied rather than moved because the LevelData needs it after the await. The
    // progress function travels into the job, so it must bear being called off the main thread.
    auto job = [picture = std::move(picture), detail, uuid, work, target, password, progress = std::move(progress),
                stop] {
        return MakeInto(picture, detail, uuid, work, target, password, {.stop = stop, .progress = progress});
    };
    PictureAnswer<void> outcome = co_await _bus.Services().loop->OnWorker(std::move(job));
    if (!outcome) co_return outcome.Error();
    auto level = std::make_shared<level::LevelData>();
    level->LevelUuid = uuid;
    level->LevelColor = app::LevelColorType::Single;
    // Both systems are held as plain pointers, so they have to outlive the level.
    level->CacheSystem = &_bus.GetSystem<transfer::CacheSystem>();
    level->NetworkSystem = &_bus.GetSystem<transfer::NetworkSystem>();
    co_return level;
}

}  // namespace hp::screens
