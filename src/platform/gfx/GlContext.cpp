#include "platform/gfx/GlContext.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "platform/gfx/detail/KeepLibrariesLoaded.h"
#include "platform/log/Log.h"

namespace hp::gfx {

namespace {

Error Fail(std::string text) {
    log::Error("GL context: {}", text);
    return {std::move(text)};
}

}  // namespace

namespace {
std::atomic<std::uint64_t> g_generation{0};

struct Kept {
    SDL_GLContext context;
    std::shared_ptr<void> object;
};
// At namespace scope, so that it outlives a context kept in a function's static.
std::vector<Kept> g_kept;
}  // namespace

std::uint64_t GlContext::Generation() { return g_generation.load(); }

void GlContext::KeepWhileCurrentLives(std::shared_ptr<void> object) {
    g_kept.push_back({SDL_GL_GetCurrentContext(), std::move(object)});
}

void GlContext::ReleaseKept() {
    std::vector<std::shared_ptr<void>> mine;
    for (auto& kept : g_kept)
        if (kept.context == _context) mine.push_back(std::move(kept.object));
    std::erase_if(g_kept, [this](const Kept& kept) { return kept.context == _context; });
    if (mine.empty()) return;
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    MakeCurrent();
    mine.clear();
    if (previous && previous != _context) SDL_GL_MakeCurrent(previousWindow, previous);
}

Result<GlContext> GlContext::Create(const GlContextOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Fail(std::string("SDL video could not start: ") + SDL_GetError());

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, options.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          options.width, options.height, flags);
    if (!window) {
        std::string text = std::string("window could not be created: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Fail(std::move(text));
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::string text = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Fail(std::move(text));
    }
    detail::KeepLibrariesLoaded();
    ++g_generation;
    // From here the destructor of `result` releases everything on every path.
    GlContext result(window, context);
    if (!result.MakeCurrent()) return Fail(std::string("context could not be made current: ") + SDL_GetError());

    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) return Fail("the driver gave a context older than OpenGL ES 3.0");

    auto text = [](GLenum name) {
        const GLubyte* value = glGetString(name);
        return value ? reinterpret_cast<const char*>(value) : "?";
    };
    log::Info("GL context: {} on {}", text(GL_VERSION), text(GL_RENDERER));
    if (!result.SetSwapInterval(options.swapInterval))
        log::Warn("GL context: swap interval {} refused: {}", options.swapInterval, SDL_GetError());
    return result;
}

GlContext::GlContext(GlContext&& other) noexcept
    : _window(std::exchange(other._window, nullptr)), _context(std::exchange(other._context, nullptr)) {}

GlContext& GlContext::operator=(GlContext&& other) noexcept {
    if (this != &other) {
        Destroy();
        _window = std::exchange(other._window, nullptr);
        _context = std::exchange(other._context, nullptr);
    }
    return *this;
}

GlContext::~GlContext() { Destroy(); }

void GlContext::Destroy() {
    if (!_window) return;
    ++g_generation;
    ReleaseKept();
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    _window = nullptr;
    _context = nullptr;
}

bool GlContext::MakeCurrent() { return SDL_GL_MakeCurrent(_window, _context) == 0; }

bool GlContext::SetSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

void GlContext::SwapBuffers() { SDL_GL_SwapWindow(_window); }

DrawableSize GlContext::GetDrawableSize() const {
    DrawableSize size;
    SDL_GL_GetDrawableSize(_window, &size.width, &size.height);
    return size;
}

}  // namespace hp::gfx
