// Shaders and meshes the graphics tests draw with: a flat-colour quad and a textured, vertex-coloured quad
// in the number-vertex layout.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gfx/ColoredTexturedVertexShader.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/VertexLayout.h"

namespace hp::gfx::testkit {

inline constexpr std::string_view kFlatVertex = R"(#version 300 es
layout(location = 0) in vec3 pos;
uniform mat4 hp_MatrixMVP;
void main() { gl_Position = hp_MatrixMVP * vec4(pos, 1.0); }
)";

inline constexpr std::string_view kFlatFragment = R"(#version 300 es
precision mediump float;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
)";

inline constexpr std::string_view kTexturedVertex = gfx::kColoredTexturedVertexShader;

inline constexpr std::string_view kTexturedFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vUv) * vColor; }
)";

inline std::shared_ptr<const Shader> MakeShader(std::string_view vertex, std::string_view fragment) {
    auto shader = Shader::Create("test", vertex, fragment);
    return shader ? std::make_shared<const Shader>(std::move(*shader)) : nullptr;
}

inline constexpr std::array<std::uint16_t, 6> kQuadIndices = {0, 1, 2, 2, 3, 0};

// The unit square 0..1 (corners top-left, bottom-left, bottom-right, top-right) at depth z.
inline Mesh FlatQuad(float z = 0) {
    Mesh mesh(PackedLayout({{VertexSlot::Position, 3}}));
    const std::vector<std::array<float, 3>> corners = {{0, 1, z}, {0, 0, z}, {1, 0, z}, {1, 1, z}};
    mesh.SetVertices(corners);
    mesh.SetIndices(kQuadIndices);
    return mesh;
}

struct NumberVertex {
    float pos[3];
    float color[4];
    float uv[2];
};
static_assert(sizeof(NumberVertex) == kNumberVertexLayout.stride);

// A quad from (x0, y0) to (x1, y1) showing the whole texture, tinted by `color`.
inline Mesh TexturedQuad(float x0, float y0, float x1, float y1, std::array<float, 4> color = {1, 1, 1, 1}) {
    Mesh mesh(kNumberVertexLayout);
    auto vertex = [&](float x, float y, float u, float v) {
        return NumberVertex{{x, y, 0}, {color[0], color[1], color[2], color[3]}, {u, v}};
    };
    const std::vector<NumberVertex> vertices = {vertex(x0, y1, 0, 1), vertex(x0, y0, 0, 0), vertex(x1, y0, 1, 0),
                                                vertex(x1, y1, 1, 1)};
    mesh.SetVertices(vertices);
    mesh.SetIndices(kQuadIndices);
    return mesh;
}

}  // namespace hp::gfx::testkit
