// KeyEvent: one piece of keyboard input — a text the keyboard (or an input method) produced, or a key
// that went down — as the Application hands it to its key listeners. The listener interface is what the
// UI's text entry implements; events come on the main thread, before the frame's updates, in the order
// SDL (or a test's injection) delivered them.
#pragma once

#include <SDL.h>

#include <string>

namespace hp::application {

enum class KeyEventKind { Text, KeyDown };

struct KeyEvent {
    KeyEventKind kind = KeyEventKind::KeyDown;
    std::string text;                // UTF-8, Text only
    SDL_Keycode key = SDLK_UNKNOWN;  // KeyDown only
    Uint16 modifiers = KMOD_NONE;    // KeyDown only: SDL's KMOD_ flags
    bool repeat = false;             // KeyDown only: held down, repeated by the system
};

class KeyListener {
public:
    virtual ~KeyListener() = default;
    virtual void OnKeyEvent(const KeyEvent& event) = 0;
};

}  // namespace hp::application
