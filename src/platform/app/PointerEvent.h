// PointerEvent: one step of one finger (or of the mouse, which counts as a finger while its left button is
// down), in the pixels of the drawable with the origin at the bottom left, like the canvas. The listener
// interface is what the UI's pointer routing and the gesture layer implement; the Application delivers
// events to listeners on the main thread, before the frame's updates.
#pragma once

#include "platform/gfx/Math.h"

namespace hp::application {

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
    // Small and reused: the lowest number not held by another pointer that is down, so the mouse is 0.
    int id = 0;
    PointerPhase phase = PointerPhase::Down;
    gfx::Vector2 position;  // pixels, origin at the bottom left
    gfx::Vector2 delta;     // movement since this pointer's previous event, pixels, y up; zero on Down
    double time = 0;        // seconds of the application clock's monotonic time
};

class PointerListener {
public:
    virtual ~PointerListener() = default;
    virtual void OnPointerEvent(const PointerEvent& event) = 0;
};

}  // namespace hp::application
