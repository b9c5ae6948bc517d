// WheelEvent: one turn of a mouse wheel (or a two-finger scroll on a touchpad) with the pointer's position,
// as the Application hands it to its wheel listeners; the UI's event system passes it to the topmost
// target that takes wheels. Events come on the main thread, before the frame's updates.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/app/PointerTranslator.h"
#include "platform/gfx/Math.h"

namespace hp::application {

struct WheelEvent {
    gfx::Vector2 position;  // the pointer, pixels, origin at the bottom left
    // Notches turned, fractional on touchpads: y > 0 away from the user (the wheel turned up), x > 0 right.
    gfx::Vector2 notches;
    double time = 0;  // seconds of the application clock's monotonic time
};

class WheelListener {
public:
    virtual ~WheelListener() = default;
    virtual void OnWheelEvent(const WheelEvent& event) = 0;
};

// SDL's wheel event in the window's pixels, with a "natural scrolling" system's flip undone so that
// notches mean the same turn of the wheel everywhere; none for the copies SDL makes of touches.
std::optional<WheelEvent> WheelFromSdl(const SDL_MouseWheelEvent& wheel, const WindowMetrics& metrics, double time);

}  // namespace hp::application
