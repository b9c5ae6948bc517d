// Switch: an on/off control — a pill track and a round knob that it builds as its node's children. A tap
// flips it and tells the listener; SetOn shows a state decided elsewhere (a stored setting) without
// telling anyone. The knob moves over in theme::kSwitchSeconds with a bouncing ease-out while the track
// fades between its off and on colours. Owned by its node; main thread only.
//
//   auto& vibration = row.AddChild("Vibration").AddComponent<ui::Switch>(settings.Vibrate());
//   vibration.SetOnValueChanged([&](bool on) { settings.SetVibrate(on); });
#pragma once

#include <functional>

#include "platform/ui/Component.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Image.h"

namespace hp::ui {

class Switch : public Component, public IPointerClickHandler {
public:
    // Sizes its node to theme::kSwitchWidth × kSwitchHeight and shows `on` at once.
    explicit Switch(Node& node, bool on = false);

    bool IsOn() const { return _on; }
    void SetOn(bool on, bool animate = true);
    void SetOnValueChanged(std::function<void(bool)> listener) { _onValueChanged = std::move(listener); }

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    // Whether the knob is still moving.
    bool IsAnimating() const { return _elapsed < _duration; }

    Node& Knob() const { return *_knob.Get(); }
    Image& Track() const { return *_track.Get(); }

    void OnPointerClick(PointerEventData& event) override;
    void Update(float frameSeconds) override;

private:
    // Where the knob is (0 off, 1 on) and how far the track has faded to on, at this moment.
    float KnobProgress() const;
    float TrackProgress() const;
    // Places the knob and colours the track for the animation's progress.
    void Show();

    Handle<Node> _knob;
    Handle<Image> _track;
    std::function<void(bool)> _onValueChanged;
    bool _on;
    bool _interactable = true;
    float _elapsed = 0;
    float _duration = 0;
    float _knobStart = 0;  // where the animation started from, 0..1
    float _trackStart = 0;
};

}  // namespace hp::ui
