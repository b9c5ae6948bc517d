/*
 * Turns a picture into a level of the player's own, previews the result beforehand and deletes
 * such a level again. A make builds the files on a worker and then records the level in the
 * gallery; deletion goes the other way, record first. Previews and makes each have one current
 * call, and a newer call asks the older one to stop. Stopping is a request, so results are checked
 * again after the worker returns.
 */
#include "level/LevelMaker.h"

#include <chrono>
#include <utility>

#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "content/ThumbnailItem.h"
#include "level/GallerySystem.h"
#include "level/LevelOpenFlow.h"
#include "level/MadeLevel.h"
#include "level/MadeLevelFiles.h"
#include "platform/Assert.h"
#include "platform/async/MainLoop.h"

namespace hp::level {

namespace {

using levelgen::PictureError;
using levelgen::PictureProblem;

// The assert text in PreviewLevel spells this limit out, so the two change together.
constexpr int kMaxPreviewSide = 4096;
// The generator's own share of a make; extracting, moving in and recording take the rest.
constexpr float kGeneratorShare = 0.95f;

PictureError Cancelled() { return PictureError{PictureProblem::Cancelled, "cancelled"}; }

}  // namespace

// The state of one make, held jointly by MakeLevel, Make and the posted progress calls, so a late
// call still finds it after a newer make has taken `_making`.
struct LevelMaker::Making {
    std::stop_source stop;
    std::function<void(float)> onProgress;

    // Looks at the stop itself, because a progress call posted before a cancel may run after it.
    void Report(float fraction) const {
        if (!stop.stop_requested() && onProgress) onProgress(fraction);
    }
};

LevelMaker::LevelMaker(app::MainBus& bus, app::ConfigModel& config, GallerySystem& gallery, LevelOpenFlow& openFlow)
    : _bus(bus), _configModel(config), _gallerySystem(gallery), _openFlow(openFlow) {}

LevelMaker::~LevelMaker() {
    // These calls only ask and do not wait; the workers' lambdas own the pictures they read.
    _previewStop.request_stop();
    if (_making) _making->stop.request_stop();
}

void LevelMaker::SweepUnfinished(const std::string& rootPath) { SweepMakeTemp(rootPath); }

async::Task<MakerResult<levelgen::Picture>> LevelMaker::LoadPicture(std::filesystem::path path) {
    auto load = [path = std::move(path)] { return levelgen::LoadPicture(path); };
    co_return co_await _bus.Services().loop->OnWorker(std::move(load));
}

async::Task<MakerResult<codec::Image>> LevelMaker::PreviewLevel(levelgen::Picture picture, levelgen::Detail detail,
                                                                int side) {
    HP_ASSERT(side >= 1 && side <= kMaxPreviewSide, "PreviewLevel draws a side of 1 to 4096 pixels");
    co_await async::OwnedBy(_lifetime.Watch());
    _previewStop.request_stop();
    // A stop_source stays stopped once asked, so each preview needs a new one.
    _previewStop = std::stop_source();
    const std::uint64_t generation = ++_previewGeneration;
    levelgen::GenerationControl control{_previewStop.get_token(), {}};
    auto preview = [picture = std::move(picture), detail, side, control] {
        return levelgen::PreviewLevel(picture, detail, side, control);
    };
    MakerResult<codec::Image> shown = co_await _bus.Services().loop->OnWorker(std::move(preview));
    // Drops a preview that finished without noticing the stop: if call 1 returns after call 2
    // raised the counter to 2, 1 differs from 2 and its image is not shown.
    if (generation != _previewGeneration) co_return Cancelled();
    co_return shown;
}

async::Task<MakerResult<std::shared_ptr<LevelData>>> LevelMaker::MakeLevel(levelgen::Picture picture,
                                                                           levelgen::Detail detail,
                                                                           std::function<void(float)> onProgress) {
    co_await async::OwnedBy(_lifetime.Watch());
    if (_making) _making->stop.request_stop();
    auto making = std::make_shared<Making>();
    making->onProgress = std::move(onProgress);
    _making = making;
    MakerResult<std::shared_ptr<LevelData>> made = co_await Make(std::move(picture), detail, making);
    // A newer make may have taken the place during the wait; clearing it regardless would leave
    // CancelMaking with nothing to stop.
    if (_making == making) _making.reset();
    co_return made;
}

async::Task<MakerResult<std::shared_ptr<LevelData>>> LevelMaker::Make(levelgen::Picture picture,
                                                                      levelgen::Detail detail,
                                                                      std::shared_ptr<Making> making) {
    co_await async::OwnedBy(_lifetime.Watch());
    auto& loop = *_bus.Services().loop;
    const MadeLevelPlace place{_configModel.RootPath(), _configModel.CachePath(), NewMadeLevelUuid()};
    levelgen::GenerationControl control;
    control.stop = making->stop.get_token();
    // Posted so that the caller's callback runs on the main loop. A generator fraction of 0.5 is
    // reported as 0.475, and its 1.0 as 0.95.
    control.progress = [&loop, making](float fraction) {
        loop.Post([making, fraction] { making->Report(fraction * kGeneratorShare); });
    };
    // The password is looked up while the lambda is built, so the worker does not touch the
    // config.
    auto build = [picture = std::move(picture), detail, place, password = _configModel.GetLevelPassword(place.uuid),
                  control = std::move(control)] { return BuildMadeLevel(picture, detail, place, password, control); };
    Result<void, PictureError> built = co_await loop.OnWorker(std::move(build));
    if (!built) {
        if (built.Error().code != PictureProblem::Cancelled)
            _debugLogger.LogError("making a level failed: " + built.ErrorText());
        co_return built.Error();
    }

    auto level = std::make_shared<LevelData>();
    level->LevelUuid = place.uuid;
    level->LevelOnlineDate = std::chrono::duration_cast<std::chrono::seconds>(
                                 _bus.Services().clock->LocalNow().time_since_epoch())
                                 .count();
    level->NetworkSystem = &_bus.GetSystem<transfer::NetworkSystem>();
    // DeleteMadeLevel needs this to find the painted thumbnail, also when a late cancel calls it
    // below.
    level->CacheSystem = &_bus.GetSystem<transfer::CacheSystem>();
    co_await _gallerySystem.CheckAndSaveLevel(level);
    // A cancel that came after the worker's last look at it takes the level out again, record and files.
    if (making->stop.stop_requested()) {
        co_await DeleteMadeLevel(level);
        co_return Cancelled();
    }
    // Reported unscaled, and only once the files are built and the gallery call has returned.
    making->Report(1.0f);
    _debugLogger.Log("made level " + place.uuid);
    co_return level;
}

// Returns at once; the outcome still arrives through MakeLevel, which clears `_making` when it
// ends.
void LevelMaker::CancelMaking() {
    if (_making) _making->stop.request_stop();
}

async::Task<void> LevelMaker::DeleteMadeLevel(std::shared_ptr<LevelData> level) {
    HP_ASSERT(level != nullptr && IsMadeLevelUuid(level->Uuid()), "DeleteMadeLevel takes a level the player made");
    co_await async::OwnedBy(_lifetime.Watch());
    const std::string uuid = level->Uuid();
    // The record goes first: a kill before the files are gone leaves files nothing shows, never a tile
    // without its level.
    co_await _gallerySystem.RemoveAndSaveLevel(uuid);
    std::string painted;
    if (level->CacheSystem != nullptr) {
        const std::string key = level->Thumbnail()->CacheKey();
        level->CacheSystem->ForgetThumbCache(key);
        // The path has LocalPathHead in front, which is cut off to leave a plain file path. With
        // no cache system `painted` stays empty and the worker skips it.
        painted = level->CacheSystem->ConvertLocalCachePath(key).substr(transfer::CacheSystem::LocalPathHead.size());
    }
    auto remove = [place = MadeLevelPlace{_configModel.RootPath(), _configModel.CachePath(), uuid}, painted] {
        // The painted picture goes only after the level's own files; if those cannot be removed,
        // it stays too.
        if (!RemoveMadeLevelFiles(place)) return false;
        std::error_code ignored;
        if (!painted.empty()) std::filesystem::remove(painted, ignored);
        return true;
    };
    const bool removed = co_await _bus.Services().loop->OnWorker(std::move(remove));
    // The record is already gone by now, so a failure is logged and not returned to the caller.
    if (!removed) _debugLogger.LogError("the files of made level " + uuid + " could not be removed");
}

void LevelMaker::OpenLevel(const std::shared_ptr<LevelData>& level) {
    _openFlow.OnClickLevelItem(level, ShowInPage::My, "my", -1);
}

}  // namespace hp::level
