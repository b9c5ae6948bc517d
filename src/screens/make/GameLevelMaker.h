// GameLevelMaker: the game's PictureLevelMaker, over the bus's level::LevelMaker, which reads, previews and
// makes the level on workers and stores it like a downloaded one. A stop of a make cancels it there. Owned by
// the shell; main thread only.
#pragma once

#include "app/MainBus.h"
#include "screens/make/PictureLevelMaker.h"

namespace hp::screens {

class GameLevelMaker : public PictureLevelMaker {
public:
    explicit GameLevelMaker(app::MainBus& bus) : _bus(bus) {}

    async::Task<PictureAnswer<levelgen::Picture>> Load(std::filesystem::path file) override;
    async::Task<PictureAnswer<codec::Image>> Preview(levelgen::Picture picture, levelgen::Detail detail, int side,
                                                     std::stop_token stop) override;
    async::Task<PictureAnswer<std::shared_ptr<level::LevelData>>> Make(levelgen::Picture picture,
                                                                       levelgen::Detail detail,
                                                                       std::function<void(float)> progress,
                                                                       std::stop_token stop) override;
    void Open(std::shared_ptr<level::LevelData> level) override;

private:
    app::MainBus& _bus;
};

}  // namespace hp::screens
