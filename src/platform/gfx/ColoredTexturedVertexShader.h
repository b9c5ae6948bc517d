// The vertex stage of meshes in the number-vertex layout (position, colour, uv at their fixed slots):
// it passes colour and uv on as vColor and vUv and places the vertex with hp_MatrixMVP. Text and other
// coloured, textured quads pair it with a fragment stage of their own.
#pragma once

#include <string_view>

namespace hp::gfx {

inline constexpr std::string_view kColoredTexturedVertexShader = R"(#version 300 es
layout(location = 0) in vec3 pos;
layout(location = 2) in vec4 color;
layout(location = 3) in vec2 uv;
uniform mat4 hp_MatrixMVP;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = color;
    vUv = uv;
    gl_Position = hp_MatrixMVP * vec4(pos, 1.0);
}
)";

}  // namespace hp::gfx
