// PointerTranslator: turns SDL's mouse and finger events into PointerEvents. The left mouse button is a
// finger from press to release (no hover events); every SDL finger gets its own pointer id; the copies SDL
// makes of touches as mouse events and of mouse clicks as touches are dropped, so a touch screen never
// reports one finger twice. Owned by the Application. Main thread only.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/app/PointerEvent.h"

namespace hp::application {

// The window in SDL's coordinates (points, origin top left) and its drawable in pixels.
struct WindowMetrics {
    int windowWidth = 0;
    int windowHeight = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
};

class PointerTranslator {
public:
    // Appends what `event` means for the pointers to `out`; any other event appends nothing.
    void Translate(const SDL_Event& event, const WindowMetrics& metrics, double time, std::vector<PointerEvent>& out);
    // Ends every pointer that is down with a Cancel at its last position: after a pause or a loss of focus
    // the matching releases may never come.
    void CancelAll(double time, std::vector<PointerEvent>& out);
    int ActiveCount() const { return static_cast<int>(_active.size()); }

private:
    struct Active {
        bool mouse = false;
        SDL_FingerID finger = 0;
        int id = 0;
        gfx::Vector2 last;
    };

    Active* FindMouse();
    Active* FindFinger(SDL_FingerID finger);
    int FreeId() const;
    void Begin(Active active, double time, std::vector<PointerEvent>& out);
    void Step(Active& active, PointerPhase phase, gfx::Vector2 position, double time, std::vector<PointerEvent>& out);

    std::vector<Active> _active;
};

}  // namespace hp::application
