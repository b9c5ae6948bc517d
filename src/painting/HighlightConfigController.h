// HighlightConfigController: hands the highlight patterns to ConfigModel.TextureHighlights once the launch
// has succeeded (MainBus.FrameworkReady), where the settings and the region renderer find them. Made by the
// composition root with MakeHighlightPatterns(); main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/async/Lifetime.h"
#include "platform/async/Task.h"
#include "platform/gfx/Texture.h"

namespace hp::app {
class MainBus;
}

namespace hp::painting {

class HighlightConfigController {
public:
    HighlightConfigController(app::MainBus& bus, std::vector<std::shared_ptr<gfx::Texture>> highlight)
        : _bus(bus), _highlight(std::move(highlight)) {}

    // Waits for the launch, then stores the patterns.
    async::Task<void> Start();

private:
    app::MainBus& _bus;
    std::vector<std::shared_ptr<gfx::Texture>> _highlight;
    async::LifetimeToken _lifetime;  // a run that ends before the launch frees this before the launch's wait ends
};

}  // namespace hp::painting
