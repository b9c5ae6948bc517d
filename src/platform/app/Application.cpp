#include "platform/app/Application.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <thread>
#include <utility>

#include "platform/Assert.h"
#include "platform/gfx/GlCheck.h"
#include "platform/log/Log.h"

namespace hp::application {

namespace {

// A frame the driver has not drawn in this long is left to finish on its own.
constexpr GLuint64 kFrameWaitLimit = 1000ull * 1000 * 1000;

Application* current = nullptr;

// The longest idle wait: state that something polls once a frame without a post or an event to announce it
// is seen this late at most.
constexpr std::chrono::milliseconds kIdleWait{200};

// The game's own callbacks behind the application's hooks fail like scene callbacks: logged, and the
// frame goes on.
template <typename Callback>
void Guarded(const char* what, Callback&& callback) {
    try {
        callback();
    } catch (const std::exception& error) {
        log::Error("{} failed: {}", what, error.what());
    } catch (...) {
        log::Error("{} failed with an unknown error", what);
    }
}

}  // namespace

Result<std::unique_ptr<Application>> Application::Create(const ApplicationOptions& options, async::MainLoop& loop) {
    HP_ASSERT(current == nullptr, "an Application already exists; the game has one window and one event pump");
    // A driver chosen in the environment wins, so a headless test can still be watched under X.
    if (options.headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Without this, Android's back button closes the activity instead of arriving as a key.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

    gfx::GlContextOptions gl;
    gl.title = options.title;
    gl.width = options.width;
    gl.height = options.height;
    gl.hidden = options.headless;
    gl.resizable = options.resizable && !options.headless;
    gl.highDpi = true;
    gl.swapInterval = 0;  // SdlDisplay starts with vsync off
    HP_TRY(gfx::GlContext context, gfx::GlContext::Create(gl));
    return std::unique_ptr<Application>(new Application(std::move(context), loop, options));
}

Application::Application(gfx::GlContext context, async::MainLoop& loop, const ApplicationOptions& options)
    : _context(std::move(context)), _loop(loop), _display(_context), _clearColor(options.clearColor) {
    current = this;
    _wakeEvent = SDL_RegisterEvents(1);
    if (_wakeEvent != static_cast<std::uint32_t>(-1)) {
        _loop.SetPostSignal([this] {
            if (_wakePushed.exchange(true)) return;
            SDL_Event wake{};
            wake.type = _wakeEvent;
            SDL_PushEvent(&wake);
        });
    }
    if (!options.safeArea.empty()) _display.SetSafeAreaSetting(options.safeArea);
    auto flags = SDL_GetWindowFlags(_context.Window());
    // A headless window has no window manager to give it focus; it runs as a foreground app would.
    _focused = options.headless || (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    _minimised = (flags & SDL_WINDOW_MINIMIZED) != 0;
    auto size = _context.GetDrawableSize();
    log::Info("window {}x{} ({}x{} pixels){}", options.width, options.height, size.width, size.height,
              options.headless ? ", headless" : "");
}

Application::~Application() {
    if (_previousFrame != nullptr) glDeleteSync(static_cast<GLsync>(_previousFrame));
    _loop.SetPostSignal({});
    current = nullptr;
}

WindowMetrics Application::Metrics() const {
    WindowMetrics metrics;
    SDL_GetWindowSize(_context.Window(), &metrics.windowWidth, &metrics.windowHeight);
    auto size = _context.GetDrawableSize();
    metrics.pixelWidth = size.width;
    metrics.pixelHeight = size.height;
    return metrics;
}

double Application::Now() const { return std::chrono::duration<double>(_loop.GetClock().MonotonicNow()).count(); }

bool Application::RunFrame() {
    if (!_quitRequested) {
        _scenes.BeginFrame();
        PumpEvents();
        if (!IsPaused() && !_quitRequested) {
            _loop.RunFrame();
            float frameSeconds = _loop.GetClock().FrameDelta();
            _scenes.Update(frameSeconds);
            _scenes.LateUpdate(frameSeconds);
            Render();
            ++_frames;
        }
        _scenes.EndFrame();
    }
    if (_quitRequested) FinishRun();
    return !_quitRequested;
}

void Application::FinishRun() {
    if (std::exchange(_runFinished, true)) return;
    log::Info("quitting");
    // The last pause: what the game saves on going to the background, it saves now.
    SetPaused(_minimised, true);
    _scenes.DispatchQuit();
}

std::uint64_t Application::Run(std::optional<std::uint64_t> maxFrames) {
    auto first = _frames;
    while (!maxFrames || _frames - first < *maxFrames) {
        if (!RunFrame()) break;
        if (IsPaused()) {
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        if (!_lastFrameDrawn && !_loop.HasFrameWaiters()) {
            WaitWhileIdle();
            continue;
        }
        auto wait = _display.Pacer().WaitBeforeNextFrame(std::chrono::steady_clock::now().time_since_epoch(),
                                                         _lastFrameDrawn);
        if (wait > std::chrono::nanoseconds::zero()) std::this_thread::sleep_for(wait);
    }
    return _frames - first;
}

void Application::WaitWhileIdle() {
    auto timeout = kIdleWait;
    if (auto due = _loop.NextDelayDue())
        timeout = std::min(timeout, std::chrono::ceil<std::chrono::milliseconds>(*due - _loop.GetClock().MonotonicNow()));
    // An injected event is no SDL event, and would wait for the timeout.
    if (timeout > std::chrono::milliseconds::zero() && _injected.empty())
        SDL_WaitEventTimeout(nullptr, static_cast<int>(timeout.count()));
    _loop.GetClock().EndIdleWait(_display.Pacer().UnswappedPeriod());
}

void Application::InjectEvent(const SDL_Event& event) { _injected.emplace_back(event); }

void Application::InjectPointer(const PointerEvent& event) { _injected.emplace_back(event); }

void Application::PumpEvents() {
    _backPressed = false;
    _wakePushed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    auto injected = std::move(_injected);
    _injected.clear();
    for (const auto& item : injected) {
        if (const auto* sdl = std::get_if<SDL_Event>(&item)) {
            HandleEvent(*sdl);
        } else {
            _pointerEvents.push_back(std::get<PointerEvent>(item));
            DispatchPointers();
        }
    }
}

void Application::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: _quitRequested = true; break;
        case SDL_APP_WILLENTERBACKGROUND: SetPaused(_minimised, true); break;
        case SDL_APP_DIDENTERFOREGROUND: SetPaused(_minimised, false); break;
        case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
        case SDL_KEYDOWN: HandleKeyDown(event.key); break;
        case SDL_MOUSEWHEEL:
            if (auto wheel = WheelFromSdl(event.wheel, Metrics(), Now())) _wheels.Dispatch(*wheel);
            break;
        case SDL_DROPFILE: {
            // SDL hands over the text, which is ours to free.
            const std::string path = event.drop.file ? event.drop.file : "";
            SDL_free(event.drop.file);
            if (_dropHandler && !path.empty()) _dropHandler(path);
            break;
        }
        case SDL_TEXTINPUT: {
            KeyEvent text;
            text.kind = KeyEventKind::Text;
            text.text = event.text.text;
            _keys.Dispatch(text);
            break;
        }
        default:
            _translator.Translate(event, Metrics(), Now(), _pointerEvents);
            DispatchPointers();
            break;
    }
}

void Application::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED: SetPaused(true, _inBackground); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: SetPaused(false, _inBackground); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocused(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: SetFocused(false); break;
        case SDL_WINDOWEVENT_CLOSE: _quitRequested = true; break;
        // The window system may have dropped what was on screen.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: RequestRedraw(); break;
        default: break;
    }
}

void Application::HandleKeyDown(const SDL_KeyboardEvent& event) {
    KeyEvent key;
    key.kind = KeyEventKind::KeyDown;
    key.key = event.keysym.sym;
    key.modifiers = event.keysym.mod;
    key.repeat = event.repeat != 0;
    _keys.Dispatch(key);
    if (!key.repeat && (key.key == SDLK_ESCAPE || key.key == SDLK_AC_BACK)) {
        _backPressed = true;
        if (_backHandler) Guarded("back key handler", _backHandler);
    }
}

void Application::SetPaused(bool minimised, bool inBackground) {
    bool was = IsPaused();
    _minimised = minimised;
    _inBackground = inBackground;
    if (IsPaused() == was) return;
    log::Info("{}", was ? "resumed" : "paused");
    if (!was) CancelPointers();
    // The time spent paused is no frame: without this, the first frame after an hour in the background
    // would last an hour for every animation and timer.
    if (was) {
        _loop.GetClock().BeginFrame();
        RequestRedraw();
    }
    _scenes.DispatchPause(!was);
}

void Application::SetFocused(bool focused) {
    if (focused == _focused) return;
    _focused = focused;
    if (!focused) CancelPointers();
    _scenes.DispatchFocus(focused);
}

void Application::CancelPointers() {
    _translator.CancelAll(Now(), _pointerEvents);
    DispatchPointers();
}

void Application::DispatchPointers() {
    for (const auto& event : _pointerEvents) _pointers.Dispatch(event);
    _pointerEvents.clear();
}

void Application::Render() {
    bool unchanged = false;
    if (_unchangedTest) Guarded("unchanged test", [&] { unchanged = _unchangedTest(); });
    _lastFrameDrawn = std::exchange(_redrawRequested, false) || !unchanged;
    if (!_lastFrameDrawn) return;
    ++_framesDrawn;
    auto size = _context.GetDrawableSize();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.width, size.height);
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    HP_GL_CHECK();
    if (_renderHook) Guarded("render hook", _renderHook);
    _context.SwapBuffers();
    // The frame before this one has been drawn before the next begins: a driver that draws on its own
    // threads (llvmpipe) otherwise lets the frames it has not drawn yet pile up, each holding the memory of
    // its commands.
    if (_previousFrame != nullptr) {
        glClientWaitSync(static_cast<GLsync>(_previousFrame), GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitLimit);
        glDeleteSync(static_cast<GLsync>(_previousFrame));
    }
    _previousFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

}  // namespace hp::application
