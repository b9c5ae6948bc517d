#include "platform/gfx/Mesh.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "GfxTestKit.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexLayout.h"
#include "support/GlTestContext.h"
#include "support/LogCapture.h"

namespace hp::gfx {
namespace {

using test::PixelAt;
using test::PixelNear;
using test::Rgba;

class MeshTest : public test::GlTest {};

struct RegionVertex {
    float pos[3];
    float controlParam[3];
    float apply[4];
    float uv[2];
    float stencil[2];
    float center[2];
    float animationState[2];
};
static_assert(sizeof(RegionVertex) == kRegionVertexLayout.stride);

// Each quad picks by its controlParam what it shows, so that every attribute and every kind of material
// property must arrive intact for the expected colours to appear.
constexpr std::string_view kRegionVertexShader = R"(#version 300 es
layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 controlParam;
layout(location = 2) in vec4 apply;
layout(location = 3) in vec2 uv;
layout(location = 4) in vec2 stencil;
layout(location = 5) in vec2 center;
layout(location = 6) in vec2 animationState;
uniform mat4 hp_MatrixMVP;
out vec3 vControl;
out vec4 vApply;
out vec2 vUv;
out vec4 vPacked;
void main() {
    vControl = controlParam;
    vApply = apply;
    vUv = uv;
    vPacked = vec4(stencil, center.x + center.y, animationState.x + animationState.y + pos.z);
    gl_Position = hp_MatrixMVP * vec4(pos.xy, 0.0, 1.0);
}
)";

constexpr std::string_view kRegionFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D _FilledTex;
uniform float GridScale;
uniform vec4 screenMin;
in vec3 vControl;
in vec4 vApply;
in vec2 vUv;
in vec4 vPacked;
out vec4 fragColor;
void main() {
    if (vControl.x > 0.5) fragColor = texture(_FilledTex, vUv) * screenMin;
    else if (vControl.y > 0.5) fragColor = vPacked;
    else fragColor = vec4(vApply.rgb * GridScale, vApply.a);
}
)";

// Region quads side by side over a 6 × 2 target, one per two columns, with uv across the whole canvas.
std::vector<RegionVertex> RegionQuads(const std::vector<std::array<float, 3>>& controls) {
    std::vector<RegionVertex> vertices;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const float x0 = 2.0f * i, x1 = x0 + 2;
        for (auto [x, y] : {std::pair{x0, 2.0f}, {x0, 0.0f}, {x1, 0.0f}, {x1, 2.0f}}) {
            RegionVertex v{};
            v.pos[0] = x, v.pos[1] = y, v.pos[2] = 0.1f;
            v.controlParam[0] = controls[i][0], v.controlParam[1] = controls[i][1], v.controlParam[2] = controls[i][2];
            v.apply[0] = 0.2f, v.apply[1] = 0.4f, v.apply[2] = 0.8f, v.apply[3] = 1;
            v.uv[0] = x / 6, v.uv[1] = y / 2;
            v.stencil[0] = 0.2f, v.stencil[1] = 0.4f;
            v.center[0] = 0.25f, v.center[1] = 0.35f;
            v.animationState[0] = 0.5f, v.animationState[1] = 0.2f;
            vertices.push_back(v);
        }
    }
    return vertices;
}

std::vector<std::uint16_t> QuadIndices(int quads) {
    std::vector<std::uint16_t> indices;
    for (int q = 0; q < quads; ++q) {
        const auto o = static_cast<std::uint16_t>(q * 4);
        indices.insert(indices.end(),
                       {o, std::uint16_t(o + 1), std::uint16_t(o + 2), std::uint16_t(o + 2), std::uint16_t(o + 3), o});
    }
    return indices;
}

TEST_F(MeshTest, RegionVerticesAndNamedMaterialPropertiesReachTheShader) {
    Texture filled(6, 1);
    std::vector<std::uint8_t> texels(6 * 4);
    for (int x = 0; x < 6; ++x) {
        texels[x * 4] = static_cast<std::uint8_t>(40 * x);
        texels[x * 4 + 1] = 100;
        texels[x * 4 + 2] = 200;
        texels[x * 4 + 3] = 255;
    }
    filled.SetPixels(texels);
    filled.SetFilter(FilterMode::Point);
    Material material(testkit::MakeShader(kRegionVertexShader, kRegionFragmentShader));
    material.SetTexture("_FilledTex", &filled);
    material.SetFloat("GridScale", 0.5f);
    material.SetVector("screenMin", {1, 1, 0.5f, 1});
    material.SetBlendMode(BlendMode::Opaque);  // the packed colour's alpha is data here
    Mesh mesh(kRegionVertexLayout, MeshUsage::Dynamic);
    auto vertices = RegionQuads({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh.SetVertices(vertices, MeshUpdateFlags::All);
    mesh.SetIndices(QuadIndices(3), MeshUpdateFlags::All);
    RenderTarget target(6, 2);

    Camera().RenderTo(target, {Drawable{&mesh, &material}}, Color{0, 0, 0, 0});

    auto pixels = target.ReadPixels();
    const Rgba unfilled{26, 51, 102, 255};  // apply × GridScale
    const Rgba packed{51, 102, 153, 204};   // stencil, center.x + center.y, animationState sum + pos.z
    EXPECT_TRUE(PixelNear(unfilled, PixelAt(pixels, 6, 0, 0), 1));
    EXPECT_TRUE(PixelNear(unfilled, PixelAt(pixels, 6, 1, 1), 1));
    EXPECT_TRUE(PixelNear({80, 100, 100, 255}, PixelAt(pixels, 6, 2, 0), 1)) << "texel 2 at uv, blue halved";
    EXPECT_TRUE(PixelNear({120, 100, 100, 255}, PixelAt(pixels, 6, 3, 1), 1)) << "texel 3 at uv, blue halved";
    EXPECT_TRUE(PixelNear(packed, PixelAt(pixels, 6, 4, 0), 1));

    // A dynamic re-upload of the whole buffer: the first quad is filled now.
    for (int v = 0; v < 4; ++v) vertices[v].controlParam[0] = 1;
    mesh.SetVertices(vertices, MeshUpdateFlags::All);
    Camera().RenderTo(target, {Drawable{&mesh, &material}}, Color{0, 0, 0, 0});
    pixels = target.ReadPixels();
    EXPECT_TRUE(PixelNear({0, 100, 100, 255}, PixelAt(pixels, 6, 0, 0), 1)) << "texel 0 after the re-upload";
    EXPECT_TRUE(PixelNear(packed, PixelAt(pixels, 6, 5, 1), 1));
}

TEST_F(MeshTest, TheSubMeshChoosesWhichIndicesAreDrawn) {
    Material material(testkit::MakeShader(kRegionVertexShader, kRegionFragmentShader));
    material.SetFloat("GridScale", 1);
    Mesh mesh(kRegionVertexLayout);
    mesh.SetVertices(RegionQuads({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
    mesh.SetIndices(QuadIndices(3));
    EXPECT_EQ(mesh.GetSubMesh(), (SubMesh{0, 18}));
    mesh.SetSubMesh({6, 6});
    RenderTarget target(6, 2);

    Camera().RenderTo(target, {Drawable{&mesh, &material}}, Color{0, 0, 0, 0});

    const auto pixels = target.ReadPixels();
    EXPECT_EQ(PixelAt(pixels, 6, 1, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_TRUE(PixelNear({51, 102, 204, 255}, PixelAt(pixels, 6, 3, 0), 1));
    EXPECT_EQ(PixelAt(pixels, 6, 5, 0), (Rgba{0, 0, 0, 0}));
}

// Unvalidated uploads may leave indices pointing past the vertices; such a mesh is not drawn at all.
TEST_F(MeshTest, IndicesPastTheVerticesAreRefusedAtDrawTime) {
    Material material(testkit::MakeShader(kRegionVertexShader, kRegionFragmentShader));
    material.SetFloat("GridScale", 1);
    Mesh mesh(kRegionVertexLayout, MeshUsage::Dynamic);
    mesh.SetIndices(QuadIndices(2), MeshUpdateFlags::All);
    mesh.SetVertices(RegionQuads({{0, 0, 0}}), MeshUpdateFlags::All);
    RenderTarget target(6, 2);
    test::LogCapture log;

    Camera().RenderTo(target, {Drawable{&mesh, &material}}, Color{0, 0, 0, 0});

    EXPECT_EQ(PixelAt(target.ReadPixels(), 6, 1, 1), (Rgba{0, 0, 0, 0}));
    EXPECT_TRUE(log.Contains("mesh not drawn: index 7 reaches past its 4 vertices")) << log.Joined();
}

TEST_F(MeshTest, AnEmptyMeshDrawsNothingQuietly) {
    Material material(testkit::MakeShader(kRegionVertexShader, kRegionFragmentShader));
    Mesh mesh(kRegionVertexLayout, MeshUsage::Dynamic);
    mesh.SetVertices(std::vector<RegionVertex>{}, MeshUpdateFlags::All);
    mesh.SetIndices({}, MeshUpdateFlags::All);
    RenderTarget target(2, 2);
    test::LogCapture log;

    Camera().RenderTo(target, {Drawable{&mesh, &material}}, Color{0, 0, 0, 0});

    EXPECT_EQ(mesh.VertexCount(), 0);
    EXPECT_EQ(PixelAt(target.ReadPixels(), 2, 0, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_TRUE(log.Lines().empty()) << log.Joined();
}

}  // namespace
}  // namespace hp::gfx
