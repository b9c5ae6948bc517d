#include "platform/ui/Switch.h"

#include <algorithm>

#include "platform/tween/Ease.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Node.h"
#include "platform/ui/Theme.h"

namespace hp::ui {

namespace {

gfx::Color Mix(gfx::Color a, gfx::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

Switch::Switch(Node& node, bool on) : Component(node), _on(on), _knobStart(on ? 1.0f : 0.0f), _trackStart(_knobStart) {
    node.SizeDelta = {theme::kSwitchWidth, theme::kSwitchHeight};
    Node& track = node.AddChild("Track");
    track.Stretch();
    auto& trackImage = track.AddComponent<Image>(theme::kSwitchTrackOff);
    trackImage.SetShape(ImageShape::Circle());
    _track = Handle<Image>(trackImage);
    Node& knob = node.AddChild("Knob");
    const float side = theme::kSwitchHeight - 2 * theme::kSwitchKnobInset;
    knob.SizeDelta = {side, side};
    knob.AddComponent<Image>(theme::kSwitchKnob).SetShape(ImageShape::Circle());
    _knob = knob.Handle();
    Show();
}

void Switch::SetOn(bool on, bool animate) {
    if (on == _on && !IsAnimating()) return;
    // A flip during the animation sets off from where the knob and the track are now.
    _knobStart = KnobProgress();
    _trackStart = TrackProgress();
    _on = on;
    _elapsed = 0;
    _duration = animate ? theme::kSwitchSeconds : 0;
    Show();
}

void Switch::OnPointerClick(PointerEventData& event) {
    if (!_interactable || !CanvasGroup::InteractableAt(GetNode())) return;
    event.Use();
    SetOn(!_on);
    if (_onValueChanged) _onValueChanged(_on);
}

void Switch::Update(float frameSeconds) {
    if (!IsAnimating()) return;
    _elapsed += frameSeconds;
    // Frame times rarely sum to the duration exactly; a hair short is the end.
    if (_elapsed > _duration - 1e-4f) _elapsed = _duration;
    Show();
}

float Switch::KnobProgress() const {
    const float t = _duration > 0 ? _elapsed / _duration : 1;
    const float target = _on ? 1.0f : 0.0f;
    return _knobStart + (target - _knobStart) * tween::Evaluate(tween::Ease::OutBounce, t);
}

float Switch::TrackProgress() const {
    const float t = _duration > 0 ? _elapsed / _duration : 1;
    const float target = _on ? 1.0f : 0.0f;
    return _trackStart + (target - _trackStart) * t;
}

void Switch::Show() {
    Node* knob = _knob.Get();
    Image* track = _track.Get();
    if (!knob || !track) return;
    const float width = GetNode().LocalRect().Width;
    const float reach = std::max(0.0f, width / 2 - theme::kSwitchKnobInset - knob->SizeDelta.x / 2);
    knob->AnchoredPosition = {-reach + 2 * reach * KnobProgress(), 0};
    track->SetColor(Mix(theme::kSwitchTrackOff, theme::kSwitchTrackOn, TrackProgress()));
}

}  // namespace hp::ui
