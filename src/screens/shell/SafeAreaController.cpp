#include "screens/shell/SafeAreaController.h"

#include "app/AppModel.h"
#include "app/BusEvents.h"
#include "platform/ui/Node.h"

namespace hp::screens {

SafeAreaController::SafeAreaController(ui::Node& node, app::MainBus& bus, bool reversal_)
    : Component(node), reversal(reversal_), _bus(bus) {
    _safeAreaChanged = bus.RegisterEvent<app::ComEventSafeAreaChanged>(
        [this](const app::ComEventSafeAreaChanged&) { ApplySafeArea(); });
}

void SafeAreaController::ApplySafeArea() {
    const app::Rect safe = _bus.GetModel<app::AppModel>().SafeOffset;
    const float e = reversal ? -1.0f : 1.0f;
    ui::Node& node = GetNode();
    node.SetOffsetMin({safe.x * e, safe.y * e});
    node.SetOffsetMax({(safe.x + safe.width) * e, (safe.y + safe.height) * e});
}

}  // namespace hp::screens
