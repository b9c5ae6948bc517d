// Application: the window, its GL context, the SDL event pump, the scenes and the frame loop. One per
// process, created on the main thread after the MainLoop and destroyed before it; everything here is main
// thread only. Each frame runs, in order:
//   1. scenes: a pending scene load, then Start of the objects created since the last frame;
//   2. events: pointer and wheel events and keyboard text and keys to their listeners, the back key to its
//      handler, pause, focus and quit;
//   3. MainLoop::RunFrame: the clock measures the frame, suspended coroutines resume;
//   4. Update, then LateUpdate, of every scene object, with the frame's duration;
//   5. render: the default framebuffer is cleared, the render hook draws, the buffers swap — unless the
//      unchanged test says the frame would look exactly like the one on screen and no redraw was asked for;
//      then nothing is drawn or swapped;
//   6. the end of the frame: deferred destruction, then a requested scene load.
// While paused (the window minimised, or the app in the background) a frame stops after step 2 and only
// deferred destruction runs, so nothing counts time that the player does not see.
//
// After a frame that drew nothing, with no coroutine waiting for the next frame, Run sleeps until an SDL
// event, a post from a worker, the next due delay or a short interval (whichever comes first): a screen where
// nothing moves costs next to nothing. The wait is the clock's IdleDelta, not part of the next frame.
//
// A quit (the window closed, SIGINT or SIGTERM, which SDL turns into SDL_QUIT, or Quit()) ends the run:
// the application pauses, as it would going to the background, so that everything that saves on a pause
// saves, and then every scene object hears OnApplicationQuit, where it finishes its writes.
//
// Headless mode (tests, CI) uses SDL's offscreen driver with a hidden window; everything else is the same.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/Result.h"
#include "platform/app/KeyDispatcher.h"
#include "platform/app/PointerDispatcher.h"
#include "platform/app/PointerTranslator.h"
#include "platform/app/SceneManager.h"
#include "platform/app/SdlDisplay.h"
#include "platform/app/WheelDispatcher.h"
#include "platform/async/MainLoop.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/Math.h"

namespace hp::application {

struct ApplicationOptions {
    std::string title = "Hueprint";
    int width = 540;  // window size in SDL's units (points); the drawable may have more pixels
    int height = 1170;
    bool headless = false;
    bool resizable = true;
    std::string safeArea;  // SdlDisplay::SetSafeAreaSetting; empty: the whole screen is safe
    gfx::Color clearColor{1, 1, 1, 1};
};

class Application {
public:
    // The application, or why there is none when no window or GL context could be made.
    static Result<std::unique_ptr<Application>> Create(const ApplicationOptions& options, async::MainLoop& loop);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    gfx::GlContext& Context() { return _context; }
    SdlDisplay& Display() { return _display; }
    SceneManager& Scenes() { return _scenes; }
    PointerDispatcher& Pointers() { return _pointers; }
    // Mouse wheel turns, at the pointer's position.
    WheelDispatcher& Wheels() { return _wheels; }
    // Typed text (SDL_TEXTINPUT) and every key that goes down, Escape and back included.
    KeyDispatcher& Keys() { return _keys; }
    async::MainLoop& Loop() { return _loop; }

    // Draws after the clear and before the swap; one hook, which the UI sets.
    void SetRenderHook(std::function<void()> hook) { _renderHook = std::move(hook); }
    const std::function<void()>& RenderHook() const { return _renderHook; }
    // Runs at the start of every render step, drawn or not; true when the frame would look exactly like the
    // last one drawn. Without a test every frame is drawn.
    void SetUnchangedTest(std::function<bool()> test) { _unchangedTest = std::move(test); }
    // The next frame draws and swaps whatever the unchanged test says (a capture, a screen that lost its
    // pixels).
    void RequestRedraw() { _redrawRequested = true; }
    // Whether the last frame that ran drew and swapped.
    bool LastFrameDrawn() const { return _lastFrameDrawn; }
    // Frames drawn and swapped.
    std::uint64_t FramesDrawn() const { return _framesDrawn; }
    void SetClearColor(gfx::Color color) { _clearColor = color; }
    // Called when Escape or the Android back button goes down; the press also shows in
    // BackPressedThisFrame for the rest of the frame.
    void SetBackHandler(std::function<void()> handler) { _backHandler = std::move(handler); }
    bool BackPressedThisFrame() const { return _backPressed; }
    // Called with the path of a file dropped on the window (SDL_DROPFILE); without a handler drops are
    // ignored.
    void SetDropHandler(std::function<void(const std::string& path)> handler) { _dropHandler = std::move(handler); }

    bool IsPaused() const { return _minimised || _inBackground; }
    bool IsFocused() const { return _focused; }
    void Quit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    // One frame; answers false once the application has been told to quit, after ending the run.
    bool RunFrame();
    // Ends the run, once: pauses what is not paused yet, then OnApplicationQuit for every scene object.
    // RunFrame does this on a quit; call it when a run ends for another reason (a frame limit).
    void FinishRun();
    // Frames until told to quit, or until `maxFrames` frames have run; paced by the display's target frame
    // rate when vsync is off, and waiting for events while paused. Answers the frames run.
    std::uint64_t Run(std::optional<std::uint64_t> maxFrames = std::nullopt);
    // Frames run (paused frames do not count), drawn or not.
    std::uint64_t FrameCount() const { return _frames; }

    // Queued behind the events SDL already holds and handled by the next frame, exactly as if SDL had
    // delivered them: tests press keys, minimise the window or touch the screen this way.
    void InjectEvent(const SDL_Event& event);
    // Handed to the listeners by the next frame, as it is.
    void InjectPointer(const PointerEvent& event);

    WindowMetrics Metrics() const;

private:
    Application(gfx::GlContext context, async::MainLoop& loop, const ApplicationOptions& options);

    void PumpEvents();
    void HandleEvent(const SDL_Event& event);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void HandleKeyDown(const SDL_KeyboardEvent& event);
    void SetPaused(bool minimised, bool inBackground);
    void SetFocused(bool focused);
    void CancelPointers();
    void DispatchPointers();
    void Render();
    void WaitWhileIdle();
    double Now() const;

    // Declared first so that it goes last: scene objects may release GL resources in OnDestroy.
    gfx::GlContext _context;
    async::MainLoop& _loop;
    SdlDisplay _display;
    PointerTranslator _translator;
    PointerDispatcher _pointers;
    WheelDispatcher _wheels;
    KeyDispatcher _keys;
    SceneManager _scenes;

    std::function<void()> _renderHook;
    std::function<bool()> _unchangedTest;
    std::function<void()> _backHandler;
    std::function<void(const std::string& path)> _dropHandler;
    gfx::Color _clearColor;
    std::vector<std::variant<SDL_Event, PointerEvent>> _injected;
    std::vector<PointerEvent> _pointerEvents;
    bool _backPressed = false;
    bool _minimised = false;
    bool _inBackground = false;
    bool _focused = false;
    bool _quitRequested = false;
    bool _runFinished = false;
    bool _redrawRequested = true;
    std::uint32_t _wakeEvent = 0;  // the SDL event type a post pushes to end an idle wait
    std::atomic<bool> _wakePushed = false;
    bool _lastFrameDrawn = false;
    std::uint64_t _frames = 0;
    std::uint64_t _framesDrawn = 0;
    void* _previousFrame = nullptr;  // the GL fence after the last frame drawn
};

}  // namespace hp::application
