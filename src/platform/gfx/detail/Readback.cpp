#include "platform/gfx/detail/Readback.h"

#include <GLES3/gl3.h>

#include "platform/gfx/GlCheck.h"
#include "platform/gfx/detail/FramebufferScope.h"

namespace hp::gfx::detail {

std::vector<std::uint8_t> ReadFramebufferPixels(unsigned int framebuffer, int width, int height) {
    FramebufferScope scope;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The rows are packed tightly; another module may have left a wider alignment set.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    HP_GL_CHECK();
    return pixels;
}

}  // namespace hp::gfx::detail
