#include "platform/gfx/GlCheck.h"

#include <GLES3/gl3.h>

#include "platform/log/Log.h"

namespace hp::gfx {

namespace {

const char* ErrorName(GLenum error) {
    switch (error) {
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        default: return "unknown GL error";
    }
}

}  // namespace

int LogGlErrors(const char* file, int line) {
    // A lost context can report the same error forever, so the loop is bounded.
    constexpr int kMaxErrors = 16;
    int count = 0;
    for (GLenum error = glGetError(); error != GL_NO_ERROR && count < kMaxErrors; error = glGetError()) {
        log::Error("{} (0x{:04X}) at {}:{}", ErrorName(error), error, file, line);
        ++count;
    }
    return count;
}

}  // namespace hp::gfx
