#include "platform/text/TextMesh.h"

#include <cstddef>

#include "platform/gfx/VertexLayout.h"

namespace hp::text {

// Glyph vertices go into the mesh as they are, so they must match the number vertex layout byte for byte.
static_assert(sizeof(TextVertex) == gfx::kNumberVertexLayout.stride);
static_assert(offsetof(TextVertex, Color) == 12 && offsetof(TextVertex, Uv) == 28);

void TextMesh::SetLayout(TextLayout layout) {
    _layout = std::move(layout);
    _renderer->SyncAtlas();
    Rebuild();
}

void TextMesh::AppendDrawables(std::vector<gfx::Drawable>& drawables, const gfx::Matrix4& model) {
    _renderer->SyncAtlas();
    if (_builtAtVersion != _renderer->Atlas().Version()) Rebuild();
    for (const PageMesh& page : _pages) drawables.push_back({&page.mesh, &page.material, model});
}

void TextMesh::Rebuild() {
    _pages.clear();
    _builtAtVersion = _renderer->Atlas().Version();
    if (!_layout) return;
    for (int page : _layout->Pages()) {
        const GlyphStream stream = _layout->Stream(page);
        PageMesh built{gfx::Mesh(gfx::kNumberVertexLayout), gfx::Material(_renderer->Shader())};
        built.mesh.SetVertices(stream.Vertices);
        built.mesh.SetIndices(stream.Indices);
        built.material.SetTexture(kAtlasTextureProperty, _renderer->PageTexture(page));
        built.material.SetBlendMode(gfx::BlendMode::Alpha);
        _pages.push_back(std::move(built));
    }
}

}  // namespace hp::text
