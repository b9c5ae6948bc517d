// DebugRamController: the texture-memory readout of the debug overlay — the thumbnails' memory and count,
// the open level's memory and their sum, renewed about once a second. It takes the models it reads only
// once the launch has succeeded and shows nothing before. Owned by its node; main thread only.
#pragma once

#include "app/MainBus.h"
#include "content/CacheSystem.h"
#include "level/GamingModel.h"
#include "platform/async/Task.h"
#include "platform/ui/Component.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Text.h"

namespace hp::screens {

class DebugRamController : public ui::Component {
public:
    DebugRamController(ui::Node& node, app::MainBus& bus, ui::Text& readout);

    void Update(float frameSeconds) override;

    ui::Handle<ui::Text> text;

private:
    async::Task<void> TakeModelsWhenReady(app::MainBus& bus);

    level::GamingModel* _gamingModel = nullptr;
    transfer::CacheSystem* _cacheSystem = nullptr;
    float _timer = 0;
};

}  // namespace hp::screens
