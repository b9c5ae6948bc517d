// TextMesh: one laid-out text ready for the gfx camera — a mesh and a material per atlas page the layout
// uses. When the atlas has grown since the meshes were built, the next AppendDrawables rebuilds them with
// the new uvs. Owned by the UI element or test that draws the text; it borrows its TextRenderer, which
// must outlive it. Main thread only, with the GL context current.
//
//   text::TextMesh mesh(*renderer);
//   mesh.SetLayout(text::TextLayout::Build(atlas, sans, "Hello", style));
//   std::vector<gfx::Drawable> drawables;
//   mesh.AppendDrawables(drawables, gfx::Matrix4::Translate({100, 200, 0}));
//   camera.RenderTo(target, drawables, background);
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gfx/Drawable.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/Mesh.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextRenderer.h"

namespace hp::text {

class TextMesh {
public:
    explicit TextMesh(TextRenderer& renderer) : _renderer(&renderer) {}

    void SetLayout(TextLayout layout);
    const std::optional<TextLayout>& Layout() const { return _layout; }

    // Uploads atlas changes, rebuilds stale uvs, then adds one drawable per page at `model`. The drawables
    // stay valid until the next SetLayout or AppendDrawables.
    void AppendDrawables(std::vector<gfx::Drawable>& drawables, const gfx::Matrix4& model = gfx::Matrix4::Identity());

private:
    struct PageMesh {
        gfx::Mesh mesh;
        gfx::Material material;
    };

    void Rebuild();

    TextRenderer* _renderer;
    std::optional<TextLayout> _layout;
    std::vector<PageMesh> _pages;
    std::uint64_t _builtAtVersion = 0;
};

}  // namespace hp::text
