#include "painting/HighlightConfigController.h"

#include "app/ConfigModel.h"
#include "app/MainBus.h"

namespace hp::painting {

async::Task<void> HighlightConfigController::Start() {
    co_await async::OwnedBy(_lifetime);
    co_await _bus.FrameworkReady();
    _bus.GetModel<app::ConfigModel>().TextureHighlights = _highlight;
}

}  // namespace hp::painting
