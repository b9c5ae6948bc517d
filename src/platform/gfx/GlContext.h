// GlContext: an SDL window with an OpenGL ES 3.0 context made current on the creating thread, which is the
// main thread from then on. It owns the window, the context and a reference on SDL's video subsystem, and
// does nothing else: the frame loop, events and scenes belong to the Application built on top of it.
// Headless runs set SDL_VIDEODRIVER=offscreen before creating one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Result.h"

struct SDL_Window;

namespace hp::gfx {

struct GlContextOptions {
    std::string title = "Hueprint";
    int width = 750;
    int height = 1334;
    bool hidden = false;
    bool resizable = false;
    bool highDpi = false;
    int depthBits = 0;
    int stencilBits = 8;
    int swapInterval = 1;  // 0 off, 1 vertical sync, -1 adaptive
};

struct DrawableSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const DrawableSize&, const DrawableSize&) = default;
};

class GlContext {
public:
    // The window and its current context, or why there is none (no video driver, no ES 3 context, ...),
    // which is logged too. Never throws.
    static Result<GlContext> Create(const GlContextOptions& options);

    GlContext(GlContext&& other) noexcept;
    GlContext& operator=(GlContext&& other) noexcept;
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    ~GlContext();

    SDL_Window* Window() const { return _window; }
    bool MakeCurrent();
    // Answers whether the driver accepted the interval; adaptive sync is often refused.
    bool SetSwapInterval(int interval);
    void SwapBuffers();
    // The default framebuffer's size in pixels, which differs from the window size on high-DPI screens.
    DrawableSize GetDrawableSize() const;

    // Changes whenever a context is made or destroyed. GL objects that a process keeps across contexts
    // (a shared quad, a shader) are made again when it has changed: names of another context are not
    // theirs to use or delete.
    static std::uint64_t Generation();

    // The current context keeps `object` and destroys it just before the context goes, with the context
    // still current, so that the GL names inside are deleted in the context that made them.
    static void KeepWhileCurrentLives(std::shared_ptr<void> object);

private:
    GlContext(SDL_Window* window, void* context) : _window(window), _context(context) {}
    void Destroy();
    void ReleaseKept();

    SDL_Window* _window = nullptr;
    void* _context = nullptr;  // SDL_GLContext
};

}  // namespace hp::gfx
