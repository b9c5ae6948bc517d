// ColorSampler: the painting screen's hit test. It finds the region under a touch by reading stencil
// pixels from the region renderer, searching outward from the touched pixel in square rings so that a
// slightly missed tap on a small region still lands; the search reaches fewer pixels the further the
// player has zoomed in. Owned by the painting controller, which sets the two filters before each sample.
// Main thread only.
//
//   ColorSampler sampler(renderer);
//   sampler.OnlyInCurrentGroup = false;  // a long press may pick any group
//   if (auto* region = sampler.SampleAtPositionWithZoomScale(touch, zoom, model.LevelAreas, plan)) ...
#pragma once

#include <cstdint>
#include <memory>

#include "level/LevelAreaData.h"
#include "level/LevelGroupData.h"
#include "level/OrderedMap.h"
#include "painting/StencilLookup.h"
#include "platform/gfx/Math.h"

namespace hp::painting {

class ColorSampler {
public:
    using AreaMap = level::OrderedMap<std::int32_t, std::unique_ptr<level::LevelAreaData>>;

    // The renderer must outlive the sampler.
    explicit ColorSampler(const StencilLookup& renderer) : _renderer(renderer) {}

    // Reject regions that are already painted.
    bool IgnoreFilled = true;
    // Reject regions whose group is not the selected one (with no group selected, every region).
    bool OnlyInCurrentGroup = true;

    // The region under a normalized canvas position (origin bottom-left, v up) at the viewport's absolute
    // zoom scale, searched within ⌈50 / zoomScale⌉ stencil pixels; null when none is accepted.
    level::LevelAreaData* SampleAtPositionWithZoomScale(gfx::Vector2 normalizedSamplePosition, float zoomScale,
                                                        AreaMap& areas, const level::LevelGroupData* currentPlan);

    // The region whose stencil pixel is at (x, y), stencil space with y from the top, if the filters accept
    // it, among the areas and the group of the latest sample.
    level::LevelAreaData* DoCompare(std::int32_t x, std::int32_t y) const;

private:
    // The region with the stencil key, if the filters accept it.
    level::LevelAreaData* Accept(std::int32_t key) const;
    // DoCompare within a search, which remembers the last key it rejected.
    level::LevelAreaData* CompareInSearch(std::int32_t x, std::int32_t y);
    // Samples a run from `from` toward `to` along x (at row `fixed`) or along y (at column `fixed`); see
    // the .cpp for which pixels a run covers.
    level::LevelAreaData* SampleRun(std::int32_t from, std::int32_t to, std::int32_t fixed, bool alongX);

    const StencilLookup& _renderer;
    AreaMap* _areas = nullptr;
    const level::LevelGroupData* _currentPlan = nullptr;
    // Neighbouring pixels of a run mostly belong to one region: once the search has rejected a region, its
    // other pixels are passed over without looking it up again. -1: none yet.
    std::int32_t _rejectedKey = -1;
};

}  // namespace hp::painting
