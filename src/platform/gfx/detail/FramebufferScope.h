// FramebufferScope: remembers the bound framebuffer and the viewport and puts them back when it ends, so an
// off-screen render or readback in the middle of a frame leaves the frame's own target as it was. Main
// thread, with a current GL context.
#pragma once

#include <GLES3/gl3.h>

namespace hp::gfx::detail {

class FramebufferScope {
public:
    FramebufferScope() {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_framebuffer);
        glGetIntegerv(GL_VIEWPORT, _viewport);
    }
    ~FramebufferScope() {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_framebuffer));
        glViewport(_viewport[0], _viewport[1], _viewport[2], _viewport[3]);
    }
    FramebufferScope(const FramebufferScope&) = delete;
    FramebufferScope& operator=(const FramebufferScope&) = delete;

private:
    GLint _framebuffer = 0;
    GLint _viewport[4] = {};
};

}  // namespace hp::gfx::detail
