// PictureLevelMaker: what the make pages ask of the level maker — read a picture once, preview it as a level
// at a detail, and make the level, stored on the device like a downloaded one, with its progress and a stop.
// Every answer comes back on the main thread; the work runs on workers. The shell owns the one the game
// uses; tests hand the pages one of their own.
//
//   auto picture = co_await maker.Load(path);
//   auto shown = co_await maker.Preview(*picture, levelgen::Detail::Simple, 512, stop);
//   auto level = co_await maker.Make(*picture, levelgen::Detail::Simple, progress, stop);
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>

#include "level/LevelData.h"
#include "levelgen/PictureLevel.h"
#include "platform/Result.h"
#include "platform/async/Task.h"
#include "platform/codec/Image.h"

namespace hp::screens {

template <class T>
using PictureAnswer = Result<T, levelgen::PictureError>;

class PictureLevelMaker {
public:
    virtual ~PictureLevelMaker() = default;

    virtual async::Task<PictureAnswer<levelgen::Picture>> Load(std::filesystem::path file) = 0;
    // The level as it would look painted, `side` × `side`.
    virtual async::Task<PictureAnswer<codec::Image>> Preview(levelgen::Picture picture, levelgen::Detail detail,
                                                             int side, std::stop_token stop) = 0;
    // `progress` hears the fraction done, 0..1, on a worker. A stop ends it with PictureProblem::Cancelled
    // and leaves nothing on the device.
    virtual async::Task<PictureAnswer<std::shared_ptr<level::LevelData>>> Make(levelgen::Picture picture,
                                                                               levelgen::Detail detail,
                                                                               std::function<void(float)> progress,
                                                                               std::stop_token stop) = 0;
    // Opens a made level as a tap on its tile would: the loading page, then the painting page.
    virtual void Open(std::shared_ptr<level::LevelData> level) = 0;
};

}  // namespace hp::screens
