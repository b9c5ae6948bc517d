// SyntheticInput: input made by a program rather than a person — mouse, finger, key and window events
// built as SDL would deliver them and queued on the Application, so that they go through the same
// translation as a player's. Positions are window pixels from the bottom left, like the canvas. Used by the
// game's automation scripts and by tests. Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/gfx/Math.h"

namespace hp::application {

class SyntheticInput {
public:
    explicit SyntheticInput(Application& app) : _app(app) {}

    void MouseDown(gfx::Vector2 position) { Mouse(SDL_MOUSEBUTTONDOWN, position); }
    void MouseMove(gfx::Vector2 position) { Mouse(SDL_MOUSEMOTION, position); }
    void MouseUp(gfx::Vector2 position) { Mouse(SDL_MOUSEBUTTONUP, position); }
    void FingerDown(std::int64_t finger, gfx::Vector2 position) { Finger(SDL_FINGERDOWN, finger, position); }
    void FingerMove(std::int64_t finger, gfx::Vector2 position) { Finger(SDL_FINGERMOTION, finger, position); }
    void FingerUp(std::int64_t finger, gfx::Vector2 position) { Finger(SDL_FINGERUP, finger, position); }
    // A key going down and up again.
    void PressKey(SDL_Keycode key);
    void SendWindowEvent(SDL_WindowEventID event);
    void SendAppEvent(SDL_EventType type);
    // A file dropped on the window, as a file manager drops one.
    void DropFile(const std::string& path);

private:
    void Mouse(SDL_EventType type, gfx::Vector2 position);
    void Finger(SDL_EventType type, std::int64_t finger, gfx::Vector2 position);

    Application& _app;
};

// Reads the picture of the next frame the Application draws: the back buffer is only defined until the
// swap, so it is read inside the render step, after the render hook. The hook is restored on destruction.
class FrameCapture {
public:
    explicit FrameCapture(Application& app);
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    bool Captured() const { return _captured; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    // RGBA rows, bottom row first.
    std::vector<std::uint8_t> TakePixels() { return std::move(_pixels); }

private:
    Application& _app;
    std::function<void()> _hook;
    std::vector<std::uint8_t> _pixels;
    int _width = 0;
    int _height = 0;
    bool _captured = false;
};

}  // namespace hp::application
