// SingleMeshNumberRenderer: the colour-group number of every region of a level, drawn as one mesh above the
// region renderer. Each number is laid out once, by the text template, when the level opens; afterwards only
// vertex alphas change: a filled region's number hides, and the numbers of small regions show only once the
// zoom is deep enough (level of detail by font size). The node spans the renderer (its local units are
// renderer space). Owned by its node, which the painting screen keeps for one level; main thread only.
//
//   auto& numbers = canvasNode.AddComponent<painting::SingleMeshNumberRenderer>(textTemplate);
//   co_await numbers.GenerateNumbers(model.LevelAreas, config.stencilTextureSize, model.RendererSize);
//   co_await numbers.NumberFadeOn(detailLevel);
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "level/LevelAreaData.h"
#include "level/OrderedMap.h"
#include "painting/VerticesAccessibleText.h"
#include "platform/async/Task.h"
#include "platform/gfx/Math.h"
#include "platform/gfx/Mesh.h"
#include "platform/ui/MeshGraphic.h"

namespace hp::painting {

class SingleMeshNumberRenderer : public ui::MeshGraphic {
public:
    using LevelAreas = level::OrderedMap<std::int32_t, std::unique_ptr<level::LevelAreaData>>;

    // One corner of a glyph triangle, in the number vertex layout (36 bytes).
    struct Vertex {
        gfx::Vector3 pos;  // renderer space
        gfx::Color color;  // white; only the alpha varies
        gfx::Vector2 uv;   // font atlas
    };

    // The label of one region: where its vertices lie in the shared array and the alpha they carry.
    class NumberData {
    public:
        level::LevelAreaData* areaRef = nullptr;
        int vertexStart = 0;
        int vertexEnd = 0;  // one past the last vertex
        SingleMeshNumberRenderer* RendererRef = nullptr;
        float alpha = 1;
        // Hides the number and asks for an upload; also the region's NumberHide.
        std::function<void()> areaChangedHandler;

        // Ignored once the region is filled, or when the value is unchanged; writes the vertices, no upload.
        void SetCurrentAlpha(float value);
        // Stores and writes the alpha whatever the region's state.
        void ForceUpdateAlpha(float value);
    };

    using NumberBuckets = std::map<std::int32_t, std::vector<std::shared_ptr<NumberData>>>;

    // `textTemplate` lays out the numbers; it must outlive this renderer (its atlas is the mesh's texture).
    SingleMeshNumberRenderer(ui::Node& node, VerticesAccessibleText& textTemplate);

    // Lays out the number of every region that has a group, builds the mesh and wires each region's
    // NumberHide. Completes without waiting; needs the GL context. `areas` must outlive the renderer's use
    // of them, as GamingModel's do for the level.
    async::Task<void> GenerateNumbers(LevelAreas& areas, gfx::Vector2 stencilSize, gfx::Vector2 rendererSize);

    // Shows the buckets of font sizes that `detailLevel` (0..1) reaches, at the global fade alpha, and
    // uploads the vertices at once. Nothing before GenerateNumbers.
    void UpdateNumberAlpha(float detailLevel);
    // Every number is laid out this many times its size (still at most maxFontSize); set before
    // GenerateNumbers. The level of detail is the caller's to scale.
    void SetNumberScale(float scale) { _numberScale = scale; }
    // Raises the global fade alpha to 1 by three per second of frame time, applying `detailLevel` every frame.
    async::Task<void> NumberFadeOn(float detailLevel);
    // The detail level at which numbers of a bucket start to show: 1 for the smallest key, 1 / n for the
    // largest, 0 for a size that has no bucket.
    float GetNormalizedLevel(std::int32_t fontSize) const;

    // Uploads the vertices when a fill asked for it.
    void Update(float frameSeconds) override;

    // The size, in stencil pixels, at which group number `groupIndex` is drawn for a region of `fontSize`:
    // twice the size for one digit, shrunk by 0.8 for every further digit, 2..150, truncated.
    static std::int32_t NumberFontSize(float fontSize, std::int32_t groupIndex);

    const std::vector<Vertex>& verticesToDraw() const { return _verticesToDraw; }
    const std::optional<NumberBuckets>& sortedNumberDatas() const { return _sortedNumberDatas; }
    float globleAlpha() const { return _globleAlpha; }
    bool needUpdateVertices() const { return _needUpdateVertices; }

    static constexpr std::int32_t minFontSize = 2;
    static constexpr std::int32_t maxFontSize = 150;

private:
    // Lays out the number of every region with a group into the vertex array and the buckets.
    void BuildNumbers(LevelAreas& areas, gfx::Vector2 stencilSize, gfx::Vector2 rendererSize);
    void BuildMesh();
    void UploadVertices();
    void WriteAlpha(const NumberData& number);

    VerticesAccessibleText* _textTemplate;
    float _numberScale = 1;
    // Every upload skips the mesh's checks: the index buffer is built with the vertices and never changes.
    static constexpr gfx::MeshUpdateFlags disableAllFlag = gfx::MeshUpdateFlags::All;
    bool _needUpdateVertices = false;
    std::vector<Vertex> _verticesToDraw;
    std::optional<NumberBuckets> _sortedNumberDatas;
    float _globleAlpha = 0;
};

static_assert(sizeof(SingleMeshNumberRenderer::Vertex) == 36);

}  // namespace hp::painting
