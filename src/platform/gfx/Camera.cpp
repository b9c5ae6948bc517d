#include "platform/gfx/Camera.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "platform/Assert.h"
#include "platform/gfx/GlCheck.h"
#include "platform/gfx/detail/FramebufferScope.h"

namespace hp::gfx {

void Camera::RenderTo(RenderTarget& target, const std::vector<Drawable>& drawables, Color clearColor) const {
    detail::FramebufferScope scope;
    target.Bind();
    Render(target.Width(), target.Height(), target.HasDepth(), drawables, clearColor);
}

void Camera::RenderToScreen(int width, int height, const std::vector<Drawable>& drawables, Color clearColor) const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    Render(width, height, false, drawables, clearColor);
}

void Camera::Render(int width, int height, bool depth, const std::vector<Drawable>& drawables, Color clearColor) const {
    const Matrix4 projection =
        Projection.value_or(Matrix4::Ortho(0, static_cast<float>(width), 0, static_cast<float>(height)));
    const Matrix4 viewProjection = projection * View;

    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    GLbitfield clear = GL_COLOR_BUFFER_BIT;
    if (depth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glClearDepthf(1.0f);
        clear |= GL_DEPTH_BUFFER_BIT;
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glClear(clear);

    for (const Drawable& drawable : drawables) {
        HP_ASSERT(drawable.mesh && drawable.material, "a drawable needs both a mesh and a material");
        drawable.material->Apply();
        if (drawable.scissor) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(drawable.scissor->x, drawable.scissor->y, std::max(drawable.scissor->width, 0),
                      std::max(drawable.scissor->height, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (const UniformInfo* mvp = drawable.material->GetShader().FindUniform(kMvpUniform)) {
            const Matrix4 matrix = viewProjection * drawable.model;
            glUniformMatrix4fv(mvp->location, 1, GL_FALSE, matrix.m.data());
        }
        drawable.mesh->Draw();
    }
    glDisable(GL_SCISSOR_TEST);
    HP_GL_CHECK();
}

}  // namespace hp::gfx
