#include "painting/AreaRendererLoadTask.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "app/DebugLogger.h"
#include "level/CanvasSpace.h"
#include "level/LevelGroupData.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"

namespace hp::painting {

namespace {

constexpr const char* kLogTag = "GamingAreasRenderer";

// A box row counted from the other edge of the 2048-pixel picture, held within 32 bits for rows far off it.
std::int32_t FlipRow(std::int32_t row) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t{2047} - row, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::shared_ptr<AreaRendererLoadTask> AreaRendererLoadTask::Start(const LevelAreas& areas,
                                                                  const level::GamingRenderConfig& gamingRenderSpecific,
                                                                  gfx::Vector2 rendererSize) {
    // The workers read this copy rather than the level's own objects, which belong to the main thread.
    std::vector<Region> regions;
    regions.reserve(areas.Size());
    for (const auto& [index, area] : areas) {
        Region region{area->Source, area->MyGroup != nullptr, {}, area->Stencil};
        if (area->MyGroup) region.color = area->MyGroup->Color.GetColor();
        regions.push_back(region);
    }
    std::shared_ptr<AreaRendererLoadTask> task(
        new AreaRendererLoadTask(std::move(regions), gamingRenderSpecific, rendererSize));
    async::Spawn(Run(task), "AreaRendererLoadTask");
    return task;
}

AreaRendererLoadTask::AreaRendererLoadTask(std::vector<Region> regions,
                                           const level::GamingRenderConfig& gamingRenderSpecific,
                                           gfx::Vector2 rendererSize)
    : _regions(std::move(regions)), _gamingRenderSpecific(gamingRenderSpecific), _rendererSize(rendererSize) {}

async::Task<void> AreaRendererLoadTask::Run(std::shared_ptr<AreaRendererLoadTask> self) {
    AreaRendererLoadState state = AreaRendererLoadState::Failed;
    try {
        state = co_await self->Build();
    } catch (const std::exception& error) {
        // C++ exceptions carry no stack trace; the message and the step that threw are what there is.
        app::DebugLogger::LogError(std::string("AreaRenderer Load Failed Due To Error: ") + error.what(), kLogTag);
        self->_result.mesh.reset();
        state = AreaRendererLoadState::Failed;
    }
    self->_state = state;
    self->_loadTask.Complete(state);
}

std::vector<level::BoundingBoxData> AreaRendererLoadTask::MakeBoxes(const std::vector<Region>& regions) {
    std::vector<level::BoundingBoxData> slots(kBoxSlots);
    std::vector<bool> used(kBoxSlots, false);
    for (const Region& region : regions) {
        const std::int32_t i = region.Source.Index;
        if (i < 0 || i >= kBoxSlots) continue;
        level::BoundingBoxData& box = slots[static_cast<std::size_t>(i)];
        box.coverageCounter = 1;
        box.index = i;
        box.x_min = region.Source.XMin;
        box.x_max = region.Source.XMax;
        box.y_min = FlipRow(region.Source.YMin);
        box.y_max = FlipRow(region.Source.YMax);
        used[static_cast<std::size_t>(i)] = true;
    }
    std::vector<level::BoundingBoxData> boxes;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (used[i]) boxes.push_back(slots[i]);
    std::sort(boxes.begin(), boxes.end(), [](const level::BoundingBoxData& a, const level::BoundingBoxData& b) {
        return a.unfillRate() < b.unfillRate();
    });
    return boxes;
}

async::Task<AreaRendererLoadState> AreaRendererLoadTask::Build() {
    auto makeBoxes = [this] { return MakeBoxes(_regions); };
    _bBoxes = co_await async::OnWorker(std::move(makeBoxes));
    if (_stopped) co_return EndStopped();

    auto makeGeometry = [this] { return MakeGeometry(); };
    Geometry geometry = co_await async::OnWorker(std::move(makeGeometry));

    auto mesh = std::make_unique<gfx::Mesh>(gfx::kRegionVertexLayout, gfx::MeshUsage::Dynamic);
    mesh->SetVertices(geometry.vertices, disableAllFlag);
    mesh->SetIndices(geometry.indices, disableAllFlag);
    mesh->SetSubMesh({0, static_cast<int>(geometry.indices.size())});
    _result.mesh = std::move(mesh);
    if (_stopped) co_return EndStopped();

    _result.verticesToDraw = std::move(geometry.vertices);
    _result.areas = std::move(geometry.areas);
    co_return AreaRendererLoadState::Completed;
}

AreaRendererLoadState AreaRendererLoadTask::EndStopped() {
    app::DebugLogger::Log("AreaRenderer Load Stopped", kLogTag);
    _result = {};
    return AreaRendererLoadState::Stopped;
}

AreaRendererLoadTask::Geometry AreaRendererLoadTask::MakeGeometry() const {
    std::vector<const Region*> bySlot(kBoxSlots, nullptr);
    for (const Region& region : _regions)
        if (region.Source.Index >= 0 && region.Source.Index < kBoxSlots)
            bySlot[static_cast<std::size_t>(region.Source.Index)] = &region;

    const gfx::Vector2 stencilSize = _gamingRenderSpecific.stencilTextureSize;
    auto toRenderer = [&](gfx::Vector2 stencil) {
        const gfx::Vector3 p = level::CanvasSpace::StencilToRenderer(stencil, stencilSize, _rendererSize);
        return gfx::Vector3{p.x, p.y, 0};
    };

    Geometry geometry;
    geometry.vertices.reserve(_bBoxes.size() * 4);
    for (const level::BoundingBoxData& box : _bBoxes) {
        const Region* region = bySlot[static_cast<std::size_t>(box.index)];
        if (!region || !region->hasGroup) continue;
        Area area;
        area.vertexStart = static_cast<std::int32_t>(geometry.vertices.size());
        area.BoundingBoxData = box;
        const gfx::Vector3 center = toRenderer(box.center());
        for (const gfx::Vector2 corner : {box.TopLeft(), box.BottomLeft(), box.BottomRight(), box.TopRight()}) {
            RegionVertex vertex{};
            vertex.pos = toRenderer(corner);
            vertex.apply = {region->color.R, region->color.G, region->color.B, region->color.A};
            vertex.uv = {vertex.pos.x / _rendererSize.x, vertex.pos.y / _rendererSize.y};
            vertex.stencil = {region->stencil.ColorG(), region->stencil.ColorB()};
            vertex.center = {center.x, center.y};
            geometry.vertices.push_back(vertex);
        }
        area.vertexEnd = area.vertexStart + 4;
        geometry.areas[box.index] = area;
    }
    geometry.indices.reserve(geometry.vertices.size() / 4 * 6);
    for (std::size_t first = 0; first < geometry.vertices.size(); first += 4)
        for (std::size_t corner : {0, 1, 2, 2, 3, 0})
            geometry.indices.push_back(static_cast<std::uint16_t>(first + corner));
    return geometry;
}

}  // namespace hp::painting
