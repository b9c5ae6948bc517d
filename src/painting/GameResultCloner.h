// GameResultCloner: renders the open level's current state off screen — the filled regions from the region
// renderer's own mesh, drawn with the cloner's save material, and the line drawing over them — into a render
// target: its 512² thumbnail target, which the painting page stores as the level's thumbnail, or the
// finished picture of the result. The painting and the result page each make one and Init it after their
// renderer's Init; it borrows the mesh and the textures, which must outlive its renders. Main thread only,
// with the GL context current.
//
//   auto cloner = GameResultCloner::Create();
//   cloner->Init(model.GamingRenderConfig, model.RendererSize, stencil, colored, outline, renderer.mesh());
//   const gfx::RenderTarget& thumbnail = cloner->GetThumbnailTexture(colorLevel && complete);
#pragma once

#include <memory>

#include "level/GamingRenderConfig.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/gfx/Texture.h"

namespace hp::painting {

class GameResultCloner {
public:
    // Null, with the shader's log written, when one of its shaders does not compile.
    static std::unique_ptr<GameResultCloner> Create();

    // `filledTexture` (the coloured picture) may be null; the others may not. `mesh` is the region
    // renderer's, in renderer units over `rendererSize`. Makes a new thumbnail target of the configuration's
    // thumbnail size (each side truncated), 16-bit RGB565.
    void Init(const level::GamingRenderConfig& gamingRenderSpecific, gfx::Vector2 rendererSize,
              const gfx::Texture* stencilTexture, const gfx::Texture* filledTexture, const gfx::Texture* outlineTexture,
              const gfx::Mesh* mesh);

    // Renders the current state over the whole target on white, the picture's top at the target's top.
    // `useColorOutline` draws the lines in the coloured picture's colours, when the level has one.
    void SaveToTexture(gfx::RenderTarget& texture, bool useColorOutline);
    // Renders into the thumbnail target and gives it; it stays the cloner's.
    gfx::RenderTarget& GetThumbnailTexture(bool useColorOutline);

    bool HasFilledTexture() const { return _hasFilledTexture; }

private:
    GameResultCloner(gfx::Material saveMaterial, gfx::Material outlineMaterial, gfx::Mesh outlineQuad);

    gfx::Camera _cam;
    gfx::Material _saveMaterial;     // the regions
    gfx::Material _outlineMaterial;  // the line drawing
    gfx::Mesh _outlineQuad;          // 0..1 on both axes, scaled to the target
    std::unique_ptr<gfx::RenderTarget> _thumbnailTexture;
    const gfx::Mesh* _mesh = nullptr;
    gfx::Vector2 _rendererSize;
    bool _hasFilledTexture = false;
};

}  // namespace hp::painting
