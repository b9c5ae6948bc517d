#include "painting/OutlineImage.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace hp::painting {

namespace {

struct OutlineVertex {
    gfx::Vector3 pos;
    gfx::Vector2 uv;
};

constexpr gfx::VertexLayout kOutlineVertexLayout =
    gfx::PackedLayout({{gfx::VertexSlot::Position, 3}, {gfx::VertexSlot::TexCoord0, 2}});
static_assert(kOutlineVertexLayout.stride == sizeof(OutlineVertex));

}  // namespace

OutlineImage::OutlineImage(ui::Node& node, gfx::Material material, const gfx::Texture* outline)
    : ui::MeshGraphic(node) {
    SetMaterial(std::make_unique<gfx::Material>(std::move(material)));
    SetTexture(outline);
}

void OutlineImage::SetTexture(const gfx::Texture* outline) { GetMaterial()->SetTexture("_MainTex", outline); }

void OutlineImage::SetScaleFactor(float factor) {
    GetMaterial()->SetFloat("_ScaleFactor", std::clamp(factor, 0.0f, 1.0f));
}

void OutlineImage::Populate(ui::DrawContext& context) {
    // Without a line drawing the shader would sample whatever texture unit 0 holds.
    if (GetMaterial()->GetTexture("_MainTex") == nullptr) return;
    const gfx::Vector2 size = context.LocalRect().Size();
    if (!(size == _meshSize)) {
        const std::vector<OutlineVertex> corners{
            {{0, 0, 0}, {0, 0}}, {{size.x, 0, 0}, {1, 0}}, {{size.x, size.y, 0}, {1, 1}}, {{0, size.y, 0}, {0, 1}}};
        const std::vector<std::uint16_t> indices{0, 1, 2, 2, 3, 0};
        auto quad = std::make_unique<gfx::Mesh>(kOutlineVertexLayout);
        quad->SetVertices(corners);
        quad->SetIndices(indices);
        SetMesh(std::move(quad));
        _meshSize = size;
    }
    ui::MeshGraphic::Populate(context);
}

}  // namespace hp::painting
