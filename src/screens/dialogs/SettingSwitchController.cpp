#include "screens/dialogs/SettingSwitchController.h"

#include "platform/ui/Node.h"

namespace hp::screens {

SettingSwitchController::SettingSwitchController(ui::Node& node, ui::Switch& button_)
    : Component(node), button(button_) {}

SettingSwitchController& SettingSwitchController::Build(ui::Node& row, std::string name) {
    ui::Node& node = row.AddChild(std::move(name));
    auto& toggle = node.AddComponent<ui::Switch>();
    node.SetAnchors({1, 0.5f}, {1, 0.5f});
    node.Pivot = {1, 0.5f};
    node.AnchoredPosition = {};
    return node.AddComponent<SettingSwitchController>(toggle);
}

void SettingSwitchController::SetSwitchStatus(bool isOn) {
    ui::Switch* toggle = button.Get();
    if (!toggle) return;
    // The dialog opens showing the stored state; only later changes move the knob.
    toggle->SetOn(isOn, _inited);
    _inited = true;
}

void SettingSwitchController::SetOnClick(std::function<void()> onClick) {
    if (ui::Switch* toggle = button.Get())
        toggle->SetOnValueChanged([onClick = std::move(onClick)](bool) { onClick(); });
}

}  // namespace hp::screens
