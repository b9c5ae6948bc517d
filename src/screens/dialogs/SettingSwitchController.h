// SettingSwitchController: one on/off switch of the settings dialog, over the toolkit's Switch (a pill
// track and a knob that bounces over in 0.3 s while the track fades between its colours). The dialog shows
// the stored setting with SetSwitchStatus — the first time at once, afterwards animated — and hears the
// player's taps through the listener. Owned by the switch's node; main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Component.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Switch.h"

namespace hp::screens {

class SettingSwitchController : public ui::Component {
public:
    SettingSwitchController(ui::Node& node, ui::Switch& button);

    // A switch named `name` at the right end of `row`, vertically centred.
    static SettingSwitchController& Build(ui::Node& row, std::string name);

    void SetSwitchStatus(bool isOn);
    // Runs on each tap, after the switch has flipped.
    void SetOnClick(std::function<void()> onClick);

    bool IsOn() const { return button.Get()->IsOn(); }

    ui::Handle<ui::Switch> button;

private:
    bool _inited = false;
};

}  // namespace hp::screens
