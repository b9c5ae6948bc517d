#include "painting/GameResultCloner.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Assert.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/VertexLayout.h"
#include "platform/ui/Theme.h"
#include "shaders/Shaders.h"

namespace hp::painting {

namespace {

struct QuadVertex {
    gfx::Vector3 pos;
    gfx::Vector2 uv;
};

constexpr gfx::VertexLayout kQuadLayout =
    gfx::PackedLayout({{gfx::VertexSlot::Position, 3}, {gfx::VertexSlot::TexCoord0, 2}});
static_assert(kQuadLayout.stride == sizeof(QuadVertex));

std::optional<gfx::Material> MakeMaterial(const char* name, const char* vertex, const char* fragment) {
    auto shader = gfx::Shader::Create(name, shaders::Source(vertex), shaders::Source(fragment));
    if (!shader) return std::nullopt;
    gfx::Material material(std::make_shared<const gfx::Shader>(std::move(*shader)));
    material.SetBlendMode(gfx::BlendMode::Alpha);
    return material;
}

gfx::Mesh MakeUnitQuad() {
    const std::vector<QuadVertex> corners{
        {{0, 0, 0}, {0, 0}}, {{1, 0, 0}, {1, 0}}, {{1, 1, 0}, {1, 1}}, {{0, 1, 0}, {0, 1}}};
    const std::vector<std::uint16_t> indices{0, 1, 2, 2, 3, 0};
    gfx::Mesh quad(kQuadLayout);
    quad.SetVertices(corners);
    quad.SetIndices(indices);
    return quad;
}

}  // namespace

std::unique_ptr<GameResultCloner> GameResultCloner::Create() {
    auto save = MakeMaterial("result-region", "Region.vert", "ResultRegion.frag");
    auto outline = MakeMaterial("result-outline", "Outline.vert", "ResultOutline.frag");
    if (!save || !outline) return nullptr;
    return std::unique_ptr<GameResultCloner>(
        new GameResultCloner(std::move(*save), std::move(*outline), MakeUnitQuad()));
}

GameResultCloner::GameResultCloner(gfx::Material saveMaterial, gfx::Material outlineMaterial, gfx::Mesh outlineQuad)
    : _saveMaterial(std::move(saveMaterial)),
      _outlineMaterial(std::move(outlineMaterial)),
      _outlineQuad(std::move(outlineQuad)) {}

void GameResultCloner::Init(const level::GamingRenderConfig& gamingRenderSpecific, gfx::Vector2 rendererSize,
                            const gfx::Texture* stencilTexture, const gfx::Texture* filledTexture,
                            const gfx::Texture* outlineTexture, const gfx::Mesh* mesh) {
    HP_ASSERT(stencilTexture != nullptr && outlineTexture != nullptr && mesh != nullptr,
              "Init the cloner with the level's stencil and outline and the initialised region renderer's mesh");
    HP_ASSERT(rendererSize.x > 0 && rendererSize.y > 0, "the renderer size must be the renderer's own, not zero");
    const int thumbWidth = static_cast<int>(gamingRenderSpecific.thumbnailSaveSize.x);
    const int thumbHeight = static_cast<int>(gamingRenderSpecific.thumbnailSaveSize.y);
    HP_ASSERT(thumbWidth > 0 && thumbHeight > 0, "Init the cloner with a loaded level's render configuration");

    _hasFilledTexture = filledTexture != nullptr;
    _outlineMaterial.SetTexture("_MainTex", outlineTexture);
    _outlineMaterial.SetTexture("_FilledTex", filledTexture);
    _outlineMaterial.SetFloat("_UseFilledTexture", 0);
    _saveMaterial.SetTexture("_StencilTex", stencilTexture);
    _saveMaterial.SetTexture("_FilledTex", filledTexture);
    _saveMaterial.SetFloat("_sampleFilled", _hasFilledTexture ? 1.0f : 0.0f);

    _mesh = mesh;
    _rendererSize = rendererSize;
    _thumbnailTexture.reset();
    _thumbnailTexture = std::make_unique<gfx::RenderTarget>(thumbWidth, thumbHeight, gfx::TextureFormat::RGB565);
}

void GameResultCloner::SaveToTexture(gfx::RenderTarget& texture, bool useColorOutline) {
    HP_ASSERT(_mesh != nullptr, "Init the cloner before rendering with it");
    _outlineMaterial.SetFloat("_UseFilledTexture", useColorOutline && _hasFilledTexture ? 1.0f : 0.0f);

    // Regions and outline share the renderer's axes, y up, scaled to the target. Textures keep their bottom
    // row first throughout, the outline's copy included, so the line drawing is upright as it is and is not
    // flipped.
    const auto width = static_cast<float>(texture.Width());
    const auto height = static_cast<float>(texture.Height());
    const gfx::Matrix4 regions = gfx::Matrix4::Scale({width / _rendererSize.x, height / _rendererSize.y, 1});
    const gfx::Matrix4 outline = gfx::Matrix4::Scale({width, height, 1});
    _cam.RenderTo(texture, {{_mesh, &_saveMaterial, regions}, {&_outlineQuad, &_outlineMaterial, outline}},
                  ui::theme::kBackground);
}

gfx::RenderTarget& GameResultCloner::GetThumbnailTexture(bool useColorOutline) {
    HP_ASSERT(_thumbnailTexture != nullptr, "Init the cloner before asking for its thumbnail");
    SaveToTexture(*_thumbnailTexture, useColorOutline);
    return *_thumbnailTexture;
}

}  // namespace hp::painting
