// Blit: copies a texture over the whole of a render target by drawing one quad, plainly or through a
// material (which then receives the source as "_MainTex"). The copy shader and the quad are made on first
// use and live as long as the process's GL context. Main thread only.
//
// A shader used with Blit takes its vertex stage from kBlitVertexShader, whose output `vUv` is the source's
// texture coordinate.
#pragma once

#include <string_view>

#include "platform/gfx/Material.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/gfx/Texture.h"

namespace hp::gfx {

inline constexpr std::string_view kBlitVertexShader = R"(#version 300 es
layout(location = 0) in vec3 pos;
layout(location = 3) in vec2 uv;
uniform mat4 hp_MatrixMVP;
out vec2 vUv;
void main() {
    vUv = uv;
    gl_Position = hp_MatrixMVP * vec4(pos, 1.0);
}
)";

// Copies the pixels exactly (alpha included), resampled by the source's filter when the sizes differ.
// Answers false, with the reason logged, when the copy shader could not be built.
bool Blit(const Texture& source, RenderTarget& target);
// Draws `material` (its own blend mode applies) over a target cleared to transparent black.
void Blit(const Texture& source, RenderTarget& target, Material& material);

}  // namespace hp::gfx
