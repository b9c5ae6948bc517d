// Camera: renders a list of drawables, in list order, into a render target (off-screen) or into the window.
// Each drawable's material is applied, then its shader's `hp_MatrixMVP` is set to Projection × View × model;
// a drawable with a scissor rectangle touches only those pixels.
// Without a projection of its own the camera maps target pixels one to one: x 0..width, y 0..height, y up.
// Depth testing is on only when the target has a depth buffer. A plain value; main thread only.
#pragma once

#include <optional>
#include <vector>

#include "platform/gfx/Drawable.h"
#include "platform/gfx/Math.h"
#include "platform/gfx/RenderTarget.h"

namespace hp::gfx {

inline constexpr const char* kMvpUniform = "hp_MatrixMVP";

class Camera {
public:
    Matrix4 View = Matrix4::Identity();
    std::optional<Matrix4> Projection;

    // Clears the target to `clearColor`, draws, and leaves the caller's framebuffer binding and viewport.
    void RenderTo(RenderTarget& target, const std::vector<Drawable>& drawables, Color clearColor) const;
    // The same into the default framebuffer (the window), whose size in pixels the caller gives.
    void RenderToScreen(int width, int height, const std::vector<Drawable>& drawables, Color clearColor) const;

private:
    void Render(int width, int height, bool depth, const std::vector<Drawable>& drawables, Color clearColor) const;
};

}  // namespace hp::gfx
