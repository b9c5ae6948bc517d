#include "screens/make/GameLevelMaker.h"

#include "level/GamingSystem.h"
#include "level/LevelMaker.h"

namespace hp::screens {

namespace {
level::LevelMaker& MakerOf(app::MainBus& bus) { return bus.GetSystem<level::GamingSystem>().Maker(); }
}  // namespace

// Each task is made in its own statement: GCC 12 destroys what is built inside a co_await twice.

async::Task<PictureAnswer<levelgen::Picture>> GameLevelMaker::Load(std::filesystem::path file) {
    auto load = MakerOf(_bus).LoadPicture(std::move(file));
    co_return co_await std::move(load);
}

async::Task<PictureAnswer<codec::Image>> GameLevelMaker::Preview(levelgen::Picture picture, levelgen::Detail detail,
                                                                 int side, std::stop_token /*stop*/) {
    // The maker stops an older preview itself as soon as a newer one is asked for.
    auto preview = MakerOf(_bus).PreviewLevel(std::move(picture), detail, side);
    co_return co_await std::move(preview);
}

async::Task<PictureAnswer<std::shared_ptr<level::LevelData>>> GameLevelMaker::Make(levelgen::Picture picture,
                                                                                   levelgen::Detail detail,
                                                                                   std::function<void(float)> progress,
                                                                                   std::stop_token stop) {
    // A stop asked for before the make starts would find nothing to cancel.
    if (stop.stop_requested())
        co_return levelgen::PictureError{levelgen::PictureProblem::Cancelled, "stopped before it started"};
    level::LevelMaker& maker = MakerOf(_bus);
    std::stop_callback cancel(stop, [&maker] { maker.CancelMaking(); });
    auto make = maker.MakeLevel(std::move(picture), detail, std::move(progress));
    co_return co_await std::move(make);
}

void GameLevelMaker::Open(std::shared_ptr<level::LevelData> level) { MakerOf(_bus).OpenLevel(level); }

}  // namespace hp::screens
