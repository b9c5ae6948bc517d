#include "support/HeadlessPlatform.h"

#include "platform/app/SyntheticInput.h"

#include <stdexcept>

namespace hp::test {

namespace {

application::ApplicationOptions Headless(const HeadlessOptions& options) {
    application::ApplicationOptions app;
    app.title = "Hueprint test";
    app.width = options.width;
    app.height = options.height;
    app.headless = true;
    app.resizable = false;
    app.safeArea = options.safeArea;
    return app;
}

}  // namespace

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options)
    : _ownDriver(std::make_unique<LoopDriver>()), _driver(_ownDriver.get()) {
    auto made = application::Application::Create(Headless(options), _driver->loop);
    if (!made) throw std::runtime_error("no headless application: " + made.ErrorText());
    _app = std::move(made).Value();
}

HeadlessPlatform::HeadlessPlatform(LoopDriver& driver, HeadlessOptions options) : _driver(&driver) {
    auto made = application::Application::Create(Headless(options), _driver->loop);
    if (!made) throw std::runtime_error("no headless application: " + made.ErrorText());
    _app = std::move(made).Value();
}

HeadlessPlatform::~HeadlessPlatform() = default;

native::NativeServices HeadlessPlatform::Services() {
    auto services = native.Services();
    services.display = &_app->Display();
    return services;
}

void HeadlessPlatform::StepFrames(int count, std::chrono::nanoseconds frame) {
    for (int i = 0; i < count; ++i) {
        _driver->clock.Advance(frame);
        _app->RunFrame();
    }
}

bool HeadlessPlatform::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        _driver->loop.WaitForPost(std::chrono::milliseconds(1));
        StepFrames(1);
    }
    return true;
}

std::vector<std::uint8_t> HeadlessPlatform::CaptureFrame() {
    application::FrameCapture capture(*_app);
    StepFrames(1);
    return capture.TakePixels();
}

void HeadlessPlatform::MouseDown(gfx::Vector2 position) { Input().MouseDown(position); }
void HeadlessPlatform::MouseMove(gfx::Vector2 position) { Input().MouseMove(position); }
void HeadlessPlatform::MouseUp(gfx::Vector2 position) { Input().MouseUp(position); }

void HeadlessPlatform::Tap(gfx::Vector2 position) {
    MouseDown(position);
    MouseUp(position);
}

void HeadlessPlatform::FingerDown(std::int64_t finger, gfx::Vector2 position) { Input().FingerDown(finger, position); }
void HeadlessPlatform::FingerMove(std::int64_t finger, gfx::Vector2 position) { Input().FingerMove(finger, position); }
void HeadlessPlatform::FingerUp(std::int64_t finger, gfx::Vector2 position) { Input().FingerUp(finger, position); }
void HeadlessPlatform::PressKey(SDL_Keycode key) { Input().PressKey(key); }
void HeadlessPlatform::SendWindowEvent(SDL_WindowEventID windowEvent) { Input().SendWindowEvent(windowEvent); }
void HeadlessPlatform::SendAppEvent(SDL_EventType type) { Input().SendAppEvent(type); }

}  // namespace hp::test
