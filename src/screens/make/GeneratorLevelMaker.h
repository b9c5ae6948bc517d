// GeneratorLevelMaker: the game's PictureLevelMaker over the level generator. A made level gets a random
// uuid of its own ("mine-" and 32 hex digits, which no catalogue uuid takes), its package is written and
// extracted in a work folder under the data directory and moved into the level cache whole, so the loader
// opens it like any level on the device and nothing half-made is ever left in the cache. Owned by the shell;
// main thread (the work itself on workers).
#pragma once

#include <string>

#include "app/MainBus.h"
#include "screens/make/PictureLevelMaker.h"

namespace hp::screens {

class GeneratorLevelMaker : public PictureLevelMaker {
public:
    explicit GeneratorLevelMaker(app::MainBus& bus) : _bus(bus) {}

    async::Task<PictureAnswer<levelgen::Picture>> Load(std::filesystem::path file) override;
    async::Task<PictureAnswer<codec::Image>> Preview(levelgen::Picture picture, levelgen::Detail detail, int side,
                                                     std::stop_token stop) override;
    async::Task<PictureAnswer<std::shared_ptr<level::LevelData>>> Make(levelgen::Picture picture,
                                                                        levelgen::Detail detail,
                                                                        std::function<void(float)> progress,
                                                                        std::stop_token stop) override;

    // A fresh uuid for a made level.
    static std::string NewUuid();

private:
    app::MainBus& _bus;
};

}  // namespace hp::screens
