#include "platform/app/PointerTranslator.h"

#include <algorithm>

namespace hp::application {

namespace {

gfx::Vector2 FromMouse(int x, int y, const WindowMetrics& metrics) {
    float scaleX = metrics.windowWidth > 0 ? float(metrics.pixelWidth) / float(metrics.windowWidth) : 1.0f;
    float scaleY = metrics.windowHeight > 0 ? float(metrics.pixelHeight) / float(metrics.windowHeight) : 1.0f;
    return {float(x) * scaleX, float(metrics.pixelHeight) - float(y) * scaleY};
}

// Finger positions are fractions of the window, top left.
gfx::Vector2 FromFinger(float x, float y, const WindowMetrics& metrics) {
    return {x * float(metrics.pixelWidth), (1.0f - y) * float(metrics.pixelHeight)};
}

}  // namespace

PointerTranslator::Active* PointerTranslator::FindMouse() {
    auto it = std::find_if(_active.begin(), _active.end(), [](const Active& a) { return a.mouse; });
    return it == _active.end() ? nullptr : &*it;
}

PointerTranslator::Active* PointerTranslator::FindFinger(SDL_FingerID finger) {
    auto it = std::find_if(_active.begin(), _active.end(),
                           [finger](const Active& a) { return !a.mouse && a.finger == finger; });
    return it == _active.end() ? nullptr : &*it;
}

int PointerTranslator::FreeId() const {
    int id = 0;
    while (std::any_of(_active.begin(), _active.end(), [id](const Active& a) { return a.id == id; })) ++id;
    return id;
}

void PointerTranslator::Begin(Active active, double time, std::vector<PointerEvent>& out) {
    active.id = FreeId();
    _active.push_back(active);
    out.push_back({active.id, PointerPhase::Down, active.last, {}, time});
}

void PointerTranslator::Step(Active& active, PointerPhase phase, gfx::Vector2 position, double time,
                             std::vector<PointerEvent>& out) {
    gfx::Vector2 delta{position.x - active.last.x, position.y - active.last.y};
    out.push_back({active.id, phase, position, delta, time});
    active.last = position;
    if (phase == PointerPhase::Up || phase == PointerPhase::Cancel) {
        int id = active.id;
        std::erase_if(_active, [id](const Active& a) { return a.id == id; });
    }
}

void PointerTranslator::Translate(const SDL_Event& event, const WindowMetrics& metrics, double time,
                                  std::vector<PointerEvent>& out) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
            if (!FindMouse()) Begin({true, 0, 0, FromMouse(event.button.x, event.button.y, metrics)}, time, out);
            return;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            if (auto* mouse = FindMouse())
                Step(*mouse, PointerPhase::Move, FromMouse(event.motion.x, event.motion.y, metrics), time, out);
            return;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
            if (auto* mouse = FindMouse())
                Step(*mouse, PointerPhase::Up, FromMouse(event.button.x, event.button.y, metrics), time, out);
            return;
        case SDL_FINGERDOWN:
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || FindFinger(event.tfinger.fingerId)) return;
            Begin({false, event.tfinger.fingerId, 0, FromFinger(event.tfinger.x, event.tfinger.y, metrics)}, time, out);
            return;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            auto* finger = FindFinger(event.tfinger.fingerId);
            if (!finger) return;
            auto phase = event.type == SDL_FINGERUP ? PointerPhase::Up : PointerPhase::Move;
            Step(*finger, phase, FromFinger(event.tfinger.x, event.tfinger.y, metrics), time, out);
            return;
        }
        default: return;
    }
}

void PointerTranslator::CancelAll(double time, std::vector<PointerEvent>& out) {
    while (!_active.empty()) Step(_active.front(), PointerPhase::Cancel, _active.front().last, time, out);
}

}  // namespace hp::application
