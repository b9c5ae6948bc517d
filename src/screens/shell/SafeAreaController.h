// SafeAreaController: fits its node to the screen's safe area (the part no notch, rounded corner or
// system bar covers) from AppModel::SafeOffset, whenever it becomes enabled and whenever the safe area
// changes. The node is stretched over its parent; a normal adapter moves its edges in by the insets, a
// reversed one moves them out by the same amounts (a background that must reach under the notch inside a
// safe-area parent). Owned by its node; main thread only.
#pragma once

#include "app/MainBus.h"
#include "platform/ui/Component.h"

namespace hp::screens {

class SafeAreaController : public ui::Component {
public:
    SafeAreaController(ui::Node& node, app::MainBus& bus, bool reversal = false);

    void ApplySafeArea();
    void OnEnable() override { ApplySafeArea(); }

    const bool reversal;

private:
    app::MainBus& _bus;
    // Ends with the node: the bus no longer calls an adapter that is gone.
    app::Subscription _safeAreaChanged;
};

}  // namespace hp::screens
