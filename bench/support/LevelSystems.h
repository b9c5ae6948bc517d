// The level layer on a benchmark's bus: the models and systems a level opens, is made or is saved with
// (app and config models, the gaming and gallery models, network, cache, gallery and gaming systems), each
// started. Header-only, for the benchmarks that link the game; main thread.
#pragma once

#include <memory>

#include "app/AppModel.h"
#include "app/ConfigModel.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "level/GalleryModel.h"
#include "level/GallerySystem.h"
#include "level/GamingModel.h"
#include "level/GamingSystem.h"
#include "support/BusRig.h"

namespace hp::bench {

struct LevelSystems {
    app::ConfigModel* config = nullptr;
    level::GamingModel* model = nullptr;
    level::GamingSystem* gaming = nullptr;
};

inline LevelSystems StartLevelSystems(BusRig& rig) {
    app::MainBus& bus = rig.Bus();
    LevelSystems systems;
    bus.InitModel(std::make_unique<app::AppModel>(rig.Build()));
    systems.config = &bus.InitModel(std::make_unique<app::ConfigModel>(rig.Build()));
    systems.model = &bus.InitModel(std::make_unique<level::GamingModel>());
    bus.InitModel(std::make_unique<level::GalleryModel>());
    bus.InitSystem(std::make_unique<transfer::NetworkSystem>());
    bus.InitSystem(std::make_unique<transfer::CacheSystem>());
    auto& gallery = bus.InitSystem(std::make_unique<level::GallerySystem>());
    systems.gaming = &bus.InitSystem(std::make_unique<level::GamingSystem>());
    bus.RunFrameworkInitHooks();
    rig.Finish(gallery.AsyncInit());
    rig.Finish(systems.gaming->AsyncInit());
    return systems;
}

}  // namespace hp::bench
