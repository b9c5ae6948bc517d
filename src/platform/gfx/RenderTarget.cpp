#include "platform/gfx/RenderTarget.h"

#include <GLES3/gl3.h>

#include <utility>

#include "platform/gfx/ContentChanges.h"
#include "platform/gfx/GlCheck.h"
#include "platform/gfx/LiveCounts.h"
#include "platform/gfx/detail/FramebufferScope.h"
#include "platform/gfx/detail/Readback.h"
#include "platform/log/Log.h"

namespace hp::gfx {

RenderTarget::RenderTarget(int width, int height, TextureFormat format, bool depth) : _color(width, height, format) {
    _color.SetWrap(WrapMode::Clamp);
    detail::FramebufferScope scope;
    glGenFramebuffers(1, &_framebuffer);
    if (_framebuffer != 0) detail::CountRenderTarget(1);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color.Name(), 0);
    if (depth) {
        glGenRenderbuffers(1, &_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, _depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        log::Error("render target {} x {} is incomplete (status 0x{:04X})", width, height, status);
    HP_GL_CHECK();
}

RenderTarget::RenderTarget(RenderTarget&& other) noexcept
    : _color(std::move(other._color)),
      _framebuffer(std::exchange(other._framebuffer, 0)),
      _depth(std::exchange(other._depth, 0)) {}

RenderTarget& RenderTarget::operator=(RenderTarget&& other) noexcept {
    if (this != &other) {
        Release();
        _color = std::move(other._color);
        _framebuffer = std::exchange(other._framebuffer, 0);
        _depth = std::exchange(other._depth, 0);
    }
    return *this;
}

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
    if (_framebuffer != 0) {
        glDeleteFramebuffers(1, &_framebuffer);
        detail::CountRenderTarget(-1);
    }
    if (_depth != 0) glDeleteRenderbuffers(1, &_depth);
    _framebuffer = 0;
    _depth = 0;
}

// Whoever binds a target draws into it.
void RenderTarget::Bind() const {
    NoteContentChange();
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, Width(), Height());
    HP_GL_CHECK();
}

std::vector<std::uint8_t> RenderTarget::ReadPixels() const {
    return detail::ReadFramebufferPixels(_framebuffer, Width(), Height());
}

}  // namespace hp::gfx
