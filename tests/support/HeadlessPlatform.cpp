#include "support/HeadlessPlatform.h"

#include <GLES3/gl3.h>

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
    std::string error;
    _app = application::Application::Create(Headless(options), _driver->loop, &error);
    if (!_app) throw std::runtime_error("no headless application: " + error);
}

HeadlessPlatform::HeadlessPlatform(LoopDriver& driver, HeadlessOptions options) : _driver(&driver) {
    std::string error;
    _app = application::Application::Create(Headless(options), _driver->loop, &error);
    if (!_app) throw std::runtime_error("no headless application: " + error);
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
    auto hook = _app->RenderHook();
    std::vector<std::uint8_t> pixels;
    // The back buffer is only defined until the swap, so the picture is read inside the render step.
    _app->SetRenderHook([&] {
        if (hook) hook();
        auto size = _app->Context().GetDrawableSize();
        pixels.resize(static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    });
    StepFrames(1);
    _app->SetRenderHook(hook);
    return pixels;
}

void HeadlessPlatform::Mouse(SDL_EventType type, gfx::Vector2 position) {
    auto metrics = _app->Metrics();
    float toWindowX = metrics.pixelWidth > 0 ? float(metrics.windowWidth) / float(metrics.pixelWidth) : 1.0f;
    float toWindowY = metrics.pixelHeight > 0 ? float(metrics.windowHeight) / float(metrics.pixelHeight) : 1.0f;
    int x = static_cast<int>(position.x * toWindowX);
    int y = static_cast<int>((float(metrics.pixelHeight) - position.y) * toWindowY);
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = SDL_GetWindowID(_app->Context().Window());
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.windowID = SDL_GetWindowID(_app->Context().Window());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    _app->InjectEvent(event);
}

void HeadlessPlatform::MouseDown(gfx::Vector2 position) { Mouse(SDL_MOUSEBUTTONDOWN, position); }
void HeadlessPlatform::MouseMove(gfx::Vector2 position) { Mouse(SDL_MOUSEMOTION, position); }
void HeadlessPlatform::MouseUp(gfx::Vector2 position) { Mouse(SDL_MOUSEBUTTONUP, position); }

void HeadlessPlatform::Tap(gfx::Vector2 position) {
    MouseDown(position);
    MouseUp(position);
}

void HeadlessPlatform::Finger(SDL_EventType type, std::int64_t finger, gfx::Vector2 position) {
    auto metrics = _app->Metrics();
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = metrics.pixelWidth > 0 ? position.x / float(metrics.pixelWidth) : 0.0f;
    event.tfinger.y = metrics.pixelHeight > 0 ? 1.0f - position.y / float(metrics.pixelHeight) : 0.0f;
    event.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    event.tfinger.windowID = SDL_GetWindowID(_app->Context().Window());
    _app->InjectEvent(event);
}

void HeadlessPlatform::FingerDown(std::int64_t finger, gfx::Vector2 position) {
    Finger(SDL_FINGERDOWN, finger, position);
}
void HeadlessPlatform::FingerMove(std::int64_t finger, gfx::Vector2 position) {
    Finger(SDL_FINGERMOTION, finger, position);
}
void HeadlessPlatform::FingerUp(std::int64_t finger, gfx::Vector2 position) { Finger(SDL_FINGERUP, finger, position); }

void HeadlessPlatform::PressKey(SDL_Keycode key) {
    SDL_Event event{};
    event.key.windowID = SDL_GetWindowID(_app->Context().Window());
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    _app->InjectEvent(event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    _app->InjectEvent(event);
}

void HeadlessPlatform::SendWindowEvent(SDL_WindowEventID windowEvent) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(_app->Context().Window());
    event.window.event = windowEvent;
    _app->InjectEvent(event);
}

void HeadlessPlatform::SendAppEvent(SDL_EventType type) {
    SDL_Event event{};
    event.type = type;
    _app->InjectEvent(event);
}

}  // namespace hp::test
