// OutlineImage: the level's line drawing over the region renderer, one quad over the node's rect drawn with
// the outline material (see MakeOutlineMaterial), so that "_ScaleFactor" can smooth it when zoomed. The
// texture is borrowed and must outlive the image's draws. Owned by its node; main thread only.
#pragma once

#include "platform/gfx/Material.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/MeshGraphic.h"

namespace hp::painting {

class OutlineImage : public ui::MeshGraphic {
public:
    OutlineImage(ui::Node& node, gfx::Material material, const gfx::Texture* outline = nullptr);

    void SetTexture(const gfx::Texture* outline);
    // 0 shows the texture as it is, 1 sharpens it fully: (zoom − 1.5) / 3, clamped, on the painting screen.
    void SetScaleFactor(float factor);

    void Populate(ui::DrawContext& context) override;

private:
    gfx::Vector2 _meshSize{-1, -1};  // the rect size the quad was built for
};

}  // namespace hp::painting
