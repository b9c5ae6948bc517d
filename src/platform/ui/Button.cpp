#include "platform/ui/Button.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Node.h"

namespace hp::ui {

Button::Button(Node& node, std::function<void()> onClick) : Component(node) {
    if (onClick) _listeners.push_back(std::move(onClick));
}

Graphic* Button::TargetGraphic() const { return _targetChosen ? _target.Get() : GetNode().GetComponent<Graphic>(); }

void Button::SetTargetGraphic(Graphic* graphic) {
    if (Graphic* old = TargetGraphic()) old->SetStateTint({1, 1, 1, 1});
    _target = Handle<Graphic>(graphic);
    _targetChosen = true;
    ShowTint();
}

void Button::SetInteractable(bool interactable) {
    _interactable = interactable;
    if (!interactable) Release();
    ShowTint();
}

bool Button::IsInteractable() const { return _interactable && CanvasGroup::InteractableAt(GetNode()); }

void Button::OnPointerDown(PointerEventData& event) {
    if (_pressedBy || !IsInteractable()) return;
    _pressedBy = event.PointerId;
    Press();
}

void Button::OnPointerUp(PointerEventData& event) {
    if (_pressedBy == event.PointerId) Release();
}

void Button::OnPointerClick(PointerEventData& event) {
    if (!IsInteractable()) return;
    event.Use();
    Click();
}

void Button::Click() {
    // A listener may add or clear listeners; the click goes to those present when it happened.
    const auto listeners = _listeners;
    for (const auto& listener : listeners)
        if (listener) listener();
}

void Button::Press() {
    Node& node = GetNode();
    _appliedScale = _pressedScale;
    node.LocalScale = {node.LocalScale.x * _appliedScale, node.LocalScale.y * _appliedScale};
    ShowTint();
}

void Button::Release() {
    if (!_pressedBy) return;
    _pressedBy.reset();
    // Divided out rather than restored, so that a scale set meanwhile (an animation) is kept.
    Node& node = GetNode();
    if (_appliedScale != 0) node.LocalScale = {node.LocalScale.x / _appliedScale, node.LocalScale.y / _appliedScale};
    _appliedScale = 1;
    ShowTint();
}

void Button::ShowTint() {
    Graphic* target = TargetGraphic();
    if (!target) return;
    if (!_interactable) {
        target->SetStateTint(theme::kDisabledTint);
    } else if (_pressedBy) {
        target->SetStateTint(_pressedTint);
    } else {
        target->SetStateTint({1, 1, 1, 1});
    }
}

}  // namespace hp::ui
