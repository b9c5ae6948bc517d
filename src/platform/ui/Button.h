// Button: makes its node clickable. While a pointer holds it down the node shrinks a little and its
// target graphic darkens; a click is a release over the button with no drag begun in between (a drag
// that begins hands the pointer to the scroll area around the button and lets the button go). A button
// that is not interactable — by its own flag or a canvas group above it — still stops the pointer, but
// shows no press, does not click, and fades its target graphic. Owned by its node; main thread only.
//
// Listeners run in the order added. One may destroy the button's own page: destruction waits for the end
// of the frame, so the button and its node stay valid until its listeners have returned.
//
//   node.AddComponent<ui::Button>([this] { OnClickClose(); });
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/gfx/Math.h"
#include "platform/ui/Component.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Theme.h"

namespace hp::ui {

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    // The target graphic is the node's first graphic, unless SetTargetGraphic chose another (or none).
    explicit Button(Node& node, std::function<void()> onClick = {});

    void AddOnClick(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
    void ClearOnClick() { _listeners.clear(); }
    // Runs the listeners as a click would, whatever the state.
    void Click();

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressedBy.has_value(); }

    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    float PressedScale() const { return _pressedScale; }
    void SetPressedScale(float scale) { _pressedScale = scale; }
    gfx::Color PressedTint() const { return _pressedTint; }
    void SetPressedTint(gfx::Color tint) { _pressedTint = tint; }

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnPointerClick(PointerEventData& event) override;
    void OnDisable() override { Release(); }

private:
    void Press();
    void Release();
    void ShowTint();

    std::vector<std::function<void()>> _listeners;
    Handle<Graphic> _target;
    bool _targetChosen = false;
    bool _interactable = true;
    float _pressedScale = theme::kPressedScale;
    gfx::Color _pressedTint = theme::kPressedTint;
    std::optional<int> _pressedBy;  // the pointer holding it down
    float _appliedScale = 1;        // the factor the press put on the node's scale
};

}  // namespace hp::ui
