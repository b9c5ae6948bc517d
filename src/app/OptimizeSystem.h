// OptimizeSystem: tunes the game by device memory once the screen is classified — the parallel-transfer
// limits of the network system and the three render-target configurations of ConfigModel. Devices with
// 4000 MB or more get the larger figures. Registered on the bus; main thread only.
#pragma once

#include "app/Component.h"

namespace hp::app {

class ConfigModel;
class TransferLimits;

class OptimizeSystem : public BaseSystem {
public:
    static constexpr int kHighMemoryMegabytes = 4000;

    async::Task<void> AsyncInit() override;
    void InitOptimization(int levelsPerRow, float listPadding);

private:
    ConfigModel* _configModel = nullptr;
    TransferLimits* _networkSystem = nullptr;
};

}  // namespace hp::app
