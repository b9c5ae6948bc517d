#include "app/OptimizeSystem.h"

#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "app/TransferLimits.h"

namespace hp::app {

async::Task<void> OptimizeSystem::AsyncInit() {
    _configModel = &Bus().GetModel<ConfigModel>();
    _networkSystem = Bus().FindSystem<TransferLimits>();
    co_return;
}

void OptimizeSystem::InitOptimization(int /*levelsPerRow*/, float /*listPadding*/) {
    auto& config = _configModel ? *_configModel : Bus().GetModel<ConfigModel>();
    auto* network = _networkSystem ? _networkSystem : Bus().FindSystem<TransferLimits>();
    bool highMemory = Bus().Services().native.device->SystemMemoryMegabytes() >= kHighMemoryMegabytes;

    int parallel = highMemory ? 5 : 3;
    if (network) network->SetParallelLimits(parallel, parallel);

    constexpr auto kRGB565 = RenderTargetFormat::RGB565;
    config.ThumbRTConfig = highMemory ? RTConfig{1.0f, kRGB565, false, 0.5f} : RTConfig{0.8f, kRGB565, false, 0.4f};
    config.ColorRTConfig = highMemory ? RTConfig{1.0f, kRGB565, false, 8.0f} : RTConfig{0.8f, kRGB565, false, 6.4f};
    config.ResultRTConfig = RTConfig{0.5f, kRGB565, false, 4.0f};
}

}  // namespace hp::app
