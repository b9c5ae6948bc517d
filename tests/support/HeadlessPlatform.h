// HeadlessPlatform: the whole application in a test — an offscreen window with a real GL context, the
// scenes and the frame loop of the Application, driven by a FakeClock, with recording fakes of the native
// services. Input arrives as the player's would: SDL mouse, finger and key events go through the same
// translation as on a desktop, window events pause, resume and move the focus.
//
//   test::HeadlessPlatform platform;
//   platform.App().Scenes().Add<MyObject>();
//   platform.Tap({100, 200});
//   platform.StepFrames(3);
//
// The loop may be one the test already has (a TestApp's driver), so that a bus and the window share it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/SyntheticInput.h"
#include "support/FakeNative.h"
#include "support/LoopDriver.h"

namespace hp::test {

struct HeadlessOptions {
    int width = 540;  // pixels: the offscreen window has no high-DPI scale
    int height = 1170;
    std::string safeArea;  // as SdlDisplay::SetSafeAreaSetting
};

class HeadlessPlatform {
public:
    explicit HeadlessPlatform(HeadlessOptions options = {});
    // Runs on the test's own loop, which must outlive the platform.
    explicit HeadlessPlatform(LoopDriver& driver, HeadlessOptions options = {});
    ~HeadlessPlatform();

    application::Application& App() { return *_app; }
    async::FakeClock& Clock() { return _driver->clock; }
    async::MainLoop& Loop() { return _driver->loop; }
    // The fakes, with the window's own display in place of the fake one.
    native::NativeServices Services();

    // Each frame advances the fake clock by `frame` first, so a frame's duration is exactly `frame`.
    void StepFrames(int count, std::chrono::nanoseconds frame = std::chrono::milliseconds(16));
    // Steps until `done` holds (waiting briefly for worker results between frames) or `limit` of real time
    // passes; answers whether it held. The limit only stops a test that would hang: software GL on a machine
    // busy with the rest of the suite draws a frame in tens of milliseconds, and some waits take a few
    // hundred frames.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(40));
    // Runs one frame and answers its picture as RGBA rows, bottom row first, read after the render hook.
    std::vector<std::uint8_t> CaptureFrame();

    // Input for the next frame. Positions are pixels with the origin at the bottom left, like the canvas.
    void MouseDown(gfx::Vector2 position);
    void MouseMove(gfx::Vector2 position);
    void MouseUp(gfx::Vector2 position);
    void Tap(gfx::Vector2 position);
    void FingerDown(std::int64_t finger, gfx::Vector2 position);
    void FingerMove(std::int64_t finger, gfx::Vector2 position);
    void FingerUp(std::int64_t finger, gfx::Vector2 position);
    void PressKey(SDL_Keycode key);
    void PressBack() { PressKey(SDLK_ESCAPE); }
    void SendWindowEvent(SDL_WindowEventID event);
    void Minimise() { SendWindowEvent(SDL_WINDOWEVENT_MINIMIZED); }
    void Restore() { SendWindowEvent(SDL_WINDOWEVENT_RESTORED); }
    void LoseFocus() { SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); }
    void GainFocus() { SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); }
    void SendAppEvent(SDL_EventType type);

    FakeNative native;

private:
    application::SyntheticInput Input() { return application::SyntheticInput(*_app); }

    std::unique_ptr<LoopDriver> _ownDriver;
    LoopDriver* _driver;
    std::unique_ptr<application::Application> _app;
};

}  // namespace hp::test
