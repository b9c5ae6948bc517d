// AreaRendererLoadTask: one geometry build of the region renderer. It makes the box table and sorts it,
// builds four vertices and six indices per region on a worker, then creates the mesh on the main thread.
// A newer build stops an older one through Stop(), which the build reads between its steps. Created and
// awaited on the main thread by GamingAreasRenderer::Init; shared with the running build, so it lives until
// both are done with it. The build reads only a copy of the level's regions made at Start.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/FillColor.h"
#include "level/BoundingBoxData.h"
#include "level/GamingRenderConfig.h"
#include "level/LevelAreaData.h"
#include "level/LevelAreaSource.h"
#include "level/OrderedMap.h"
#include "level/StencilColor.h"
#include "painting/Area.h"
#include "painting/RegionVertex.h"
#include "platform/async/Completion.h"
#include "platform/async/Task.h"
#include "platform/gfx/Mesh.h"

namespace hp::painting {

enum class AreaRendererLoadState { Running = 0, Completed = 1, Stopped = 2, Failed = 3 };

class AreaRendererLoadTask {
public:
    using LevelAreas = level::OrderedMap<std::int32_t, std::unique_ptr<level::LevelAreaData>>;

    // Region indexes 0 .. kBoxSlots − 1 get a box; the rest are never drawn.
    static constexpr std::int32_t kBoxSlots = 10000;
    // Every upload skips validation and bounds: the four "don't" flags.
    static constexpr gfx::MeshUpdateFlags disableAllFlag = gfx::MeshUpdateFlags::All;

    // What a completed build hands over.
    struct Result {
        std::unique_ptr<gfx::Mesh> mesh;
        std::vector<RegionVertex> verticesToDraw;
        std::unordered_map<std::int32_t, Area> areas;  // region index → its state
    };

    // Starts the build at once on the current main loop.
    static std::shared_ptr<AreaRendererLoadTask> Start(const LevelAreas& areas,
                                                       const level::GamingRenderConfig& gamingRenderSpecific,
                                                       gfx::Vector2 rendererSize);

    // Completes with the final state once the build has ended.
    async::Completion<AreaRendererLoadState>& loadTask() { return _loadTask; }
    AreaRendererLoadState state() const { return _state; }
    void Stop() { _stopped = true; }
    bool stopped() const { return _stopped; }
    // The build's output, once, after it completed.
    Result TakeResult() { return std::move(_result); }

    AreaRendererLoadTask(const AreaRendererLoadTask&) = delete;
    AreaRendererLoadTask& operator=(const AreaRendererLoadTask&) = delete;

private:
    struct Region {
        level::LevelAreaSource Source;
        bool hasGroup = false;
        app::FloatColor color;
        level::StencilColor stencil;
    };
    struct Geometry {
        std::vector<RegionVertex> vertices;
        std::vector<std::uint16_t> indices;
        std::unordered_map<std::int32_t, Area> areas;
    };

    AreaRendererLoadTask(std::vector<Region> regions, const level::GamingRenderConfig& gamingRenderSpecific,
                         gfx::Vector2 rendererSize);

    // One box per region with an index in 0 .. kBoxSlots − 1, sorted by unfillRate, smallest first.
    static std::vector<level::BoundingBoxData> MakeBoxes(const std::vector<Region>& regions);
    static async::Task<void> Run(std::shared_ptr<AreaRendererLoadTask> self);
    async::Task<AreaRendererLoadState> Build();
    Geometry MakeGeometry() const;
    AreaRendererLoadState EndStopped();

    AreaRendererLoadState _state = AreaRendererLoadState::Running;
    async::Completion<AreaRendererLoadState> _loadTask;
    bool _stopped = false;  // main thread only: the build reads it between steps
    std::vector<level::BoundingBoxData> _bBoxes;
    std::vector<Region> _regions;  // the level's regions in map order
    level::GamingRenderConfig _gamingRenderSpecific;
    gfx::Vector2 _rendererSize;
    Result _result;
};

}  // namespace hp::painting
