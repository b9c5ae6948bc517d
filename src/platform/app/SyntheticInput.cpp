#include "platform/app/SyntheticInput.h"

#include <GLES3/gl3.h>

namespace hp::application {

void SyntheticInput::Mouse(SDL_EventType type, gfx::Vector2 position) {
    auto metrics = _app.Metrics();
    float toWindowX = metrics.pixelWidth > 0 ? float(metrics.windowWidth) / float(metrics.pixelWidth) : 1.0f;
    float toWindowY = metrics.pixelHeight > 0 ? float(metrics.windowHeight) / float(metrics.pixelHeight) : 1.0f;
    int x = static_cast<int>(position.x * toWindowX);
    int y = static_cast<int>((float(metrics.pixelHeight) - position.y) * toWindowY);
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = SDL_GetWindowID(_app.Context().Window());
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.windowID = SDL_GetWindowID(_app.Context().Window());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    _app.InjectEvent(event);
}

void SyntheticInput::Finger(SDL_EventType type, std::int64_t finger, gfx::Vector2 position) {
    auto metrics = _app.Metrics();
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = metrics.pixelWidth > 0 ? position.x / float(metrics.pixelWidth) : 0.0f;
    event.tfinger.y = metrics.pixelHeight > 0 ? 1.0f - position.y / float(metrics.pixelHeight) : 0.0f;
    event.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    event.tfinger.windowID = SDL_GetWindowID(_app.Context().Window());
    _app.InjectEvent(event);
}

void SyntheticInput::PressKey(SDL_Keycode key) {
    SDL_Event event{};
    event.key.windowID = SDL_GetWindowID(_app.Context().Window());
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    _app.InjectEvent(event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    _app.InjectEvent(event);
}

void SyntheticInput::SendWindowEvent(SDL_WindowEventID windowEvent) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(_app.Context().Window());
    event.window.event = windowEvent;
    _app.InjectEvent(event);
}

void SyntheticInput::SendAppEvent(SDL_EventType type) {
    SDL_Event event{};
    event.type = type;
    _app.InjectEvent(event);
}

FrameCapture::FrameCapture(Application& app) : _app(app), _hook(app.RenderHook()) {
    // A frame like the last one drawn is not drawn at all, and there would be nothing to read.
    _app.RequestRedraw();
    _app.SetRenderHook([this] {
        if (_hook) _hook();
        if (_captured) return;
        auto size = _app.Context().GetDrawableSize();
        _width = size.width;
        _height = size.height;
        _pixels.resize(static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
        _captured = true;
    });
}

FrameCapture::~FrameCapture() { _app.SetRenderHook(_hook); }

void SyntheticInput::DropFile(const std::string& path) {
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.windowID = SDL_GetWindowID(_app.Context().Window());
    // The handler frees the text with SDL_free, as it does SDL's own.
    event.drop.file = SDL_strdup(path.c_str());
    _app.InjectEvent(event);
}

}  // namespace hp::application
