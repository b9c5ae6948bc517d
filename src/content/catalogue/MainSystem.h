// MainSystem: prepares the launch data and the catalogue. Until the catalogue is built there is nothing
// to prepare, so its set-up reports the launch data as ready; the launch sequence asks LaunchDataReady.
#pragma once

#include "app/Component.h"

namespace hp::catalogue {

class MainSystem : public app::BaseSystem {
public:
    async::Task<void> AsyncInit() override {
        LaunchDataReady = true;
        co_return;
    }

    bool LaunchDataReady = false;
};

}  // namespace hp::catalogue
