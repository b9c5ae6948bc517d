// GamingAreasRenderer: draws every paintable region of a level as one quad of a single mesh and animates
// fills. Each quad covers its region's padded box; the region shader picks the region's own pixels from the
// stencil texture and shows them unfilled (transparent), highlighted (the pattern), filled, or filling (a
// growing circle). A state change rewrites the region's four vertices; the vertex buffer is uploaded at
// most once per frame. It is also the hit test's view of the stencil. Owned by its node (under the outline
// image of the painting and result screens); main thread only.
//
//   auto& renderer = node.AddComponent<GamingAreasRenderer>(*MakeRegionMaterial(false),
//                                                           *MakeRegionMaterial(true), &config);
//   co_await renderer.Init(model.LevelAreas, model.GamingRenderConfig, model.RendererSize, stencil, colored,
//                          config.GetCurrentHighlightTexture(), model.LevelStencils);
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "level/Color32.h"
#include "level/GamingRenderConfig.h"
#include "level/LevelAreaData.h"
#include "painting/Area.h"
#include "painting/AreaRendererLoadTask.h"
#include "painting/RegionVertex.h"
#include "painting/StencilLookup.h"
#include "platform/async/Task.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/MeshGraphic.h"

namespace hp::app {
class ConfigModel;
}

namespace hp::painting {

class GamingAreasRenderer : public ui::MeshGraphic, public StencilLookup {
public:
    using LevelAreas = AreaRendererLoadTask::LevelAreas;

    struct AnimationData {
        Area* area = nullptr;
        float duration = 0;   // seconds since the fill started
        float maxRadius = 0;  // squared radius at which the fill is complete
        float radius = 2;     // current radius, not squared
        bool finished() const { return maxRadius <= area->animationRadius; }
    };

    // `config` gives the highlight scale (100 when null).
    GamingAreasRenderer(ui::Node& node, gfx::Material normalMaterial, gfx::Material texturedMaterial,
                        const app::ConfigModel* config = nullptr);
    // A build still running stops at its next step, so its Init fails rather than touching this renderer.
    ~GamingAreasRenderer() override;

    // Builds the mesh off the main thread and sets up the material. Throws GameViewAreaRendererException
    // when the build failed or a newer Init stopped it. The textures and the stencil colours are borrowed;
    // `filledTexture` may be null (no coloured picture), and so may `gridTexture`.
    async::Task<void> Init(const LevelAreas& areas, const level::GamingRenderConfig& gamingRenderSpecific,
                           gfx::Vector2 rendererSize, gfx::Texture* stencilTexture, gfx::Texture* filledTexture,
                           gfx::Texture* gridTexture, std::span<const level::Color32> stencilColors);

    // Marks the region filled; with `withAnimation` (and the splatter effect on) the fill grows as a circle
    // from the given point. A region without a quad (no group, index beyond the box table) is left alone.
    void FillArea(const level::LevelAreaData& area, bool withAnimation, gfx::Vector2 fillPosInRenderer,
                  gfx::Vector2 fillPosInStencil);
    void HighlightArea(const level::LevelAreaData& area, bool flag);
    // Every region unfilled; highlights and running animations stay.
    void ResetFillArea();
    // Every region filled at once, animations dropped, uploaded now.
    void ForceComplete();
    // Running fills show complete (Disable) or animate again (Enable), uploaded now; their timers go on.
    // For off-screen captures.
    void DisableAnimation();
    void EnableAnimation();

    level::Color32 GetStencilColor(std::int32_t x, std::int32_t y) const override;
    gfx::Vector2 stencilSize() const override;

    gfx::Mesh* mesh() const { return GetMesh(); }
    bool EnableSplatterEffect() const { return _enableSplatterEffect; }
    void SetEnableSplatterEffect(bool on) { _enableSplatterEffect = on; }

    // Uploads every vertex now; nothing is left for the next frame.
    void UpdateVertices();

    // Read access for the result screen and tests.
    const std::vector<RegionVertex>& verticesToDraw() const { return _verticesToDraw; }
    const Area* FindArea(std::int32_t index) const;
    std::size_t AnimatedAreaCount() const { return _animatedAreas.size(); }
    gfx::Material* currentMaterial() const { return _currentMaterial; }
    gfx::Vector2 rendererSize() const { return _rendererSize; }

    void Update(float frameSeconds) override;
    void Populate(ui::DrawContext& context) override;

protected:
    ui::Rect MeshBounds(const ui::DrawContext& context) const override;

private:
    // Writes the region's state into its four vertices.
    void UpdateArea(const Area& area);
    Area* Lookup(const level::LevelAreaData& area, const char* operation);

    gfx::Material _normalMaterial;
    gfx::Material _texturedMaterial;
    gfx::Material* _currentMaterial = nullptr;  // the element's own copy of one of the two
    const app::ConfigModel* _config;
    float _animationTime = 1.0f;
    bool _needUpdateVertices = false;
    std::vector<RegionVertex> _verticesToDraw;
    std::unordered_map<std::int32_t, Area> _areas;
    std::span<const level::Color32> _stencilColors;
    std::shared_ptr<AreaRendererLoadTask> _loadTask;
    gfx::Vector2 _rendererSize;
    level::GamingRenderConfig _gamingRenderSpecific;
    gfx::Texture* _stencilTexture = nullptr;
    gfx::Texture* _filledTexture = nullptr;
    gfx::Texture* _gridTexture = nullptr;
    std::vector<AnimationData> _animatedAreas;
    float _gridUVScale = 100;
    bool _enableSplatterEffect = true;
};

}  // namespace hp::painting
