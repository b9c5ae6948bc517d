#include "platform/gfx/Blit.h"

#include <array>
#include <memory>

#include "platform/gfx/Camera.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/PerContext.h"
#include "platform/gfx/VertexLayout.h"

namespace hp::gfx {

namespace {

constexpr std::string_view kCopyFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, vUv);
}
)";

constexpr VertexLayout kQuadLayout = PackedLayout({{VertexSlot::Position, 3}, {VertexSlot::TexCoord0, 2}});

struct QuadVertex {
    float x, y, z, u, v;
};

Mesh MakeQuad() {
    Mesh quad(kQuadLayout);
    const std::vector<QuadVertex> vertices = {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}, {1, 0, 0, 1, 0}};
    const std::array<std::uint16_t, 6> indices = {0, 1, 2, 2, 3, 0};
    quad.SetVertices(vertices);
    quad.SetIndices(indices);
    return quad;
}

struct BlitResources {
    Mesh quad = MakeQuad();
    std::unique_ptr<Material> copy;  // null when the copy shader failed
};

BlitResources& Resources() {
    static PerContext<BlitResources> resources;
    return resources.Get([] {
        BlitResources made;
        if (auto shader = Shader::Create("Blit/Copy", kBlitVertexShader, kCopyFragmentShader)) {
            made.copy = std::make_unique<Material>(std::make_shared<const Shader>(std::move(*shader)));
            made.copy->SetBlendMode(BlendMode::Opaque);
        }
        return made;
    });
}

void DrawQuad(RenderTarget& target, const Material& material) {
    Camera camera;
    camera.Projection = Matrix4::Ortho(0, 1, 0, 1);
    camera.RenderTo(target, {Drawable{&Resources().quad, &material}}, Color{0, 0, 0, 0});
}

}  // namespace

bool Blit(const Texture& source, RenderTarget& target) {
    BlitResources& resources = Resources();
    if (!resources.copy) return false;
    resources.copy->SetTexture("_MainTex", &source);
    DrawQuad(target, *resources.copy);
    resources.copy->SetTexture("_MainTex", nullptr);
    return true;
}

void Blit(const Texture& source, RenderTarget& target, Material& material) {
    material.SetTexture("_MainTex", &source);
    DrawQuad(target, material);
}

}  // namespace hp::gfx
