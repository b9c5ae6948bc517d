#include "painting/ColorSampler.h"

#include <algorithm>
#include <cmath>

namespace hp::painting {
namespace {

// Stencil pixels searched around the touch at zoom scale 1.
constexpr float kSearchRadiusAtScaleOne = 50;

}  // namespace

level::LevelAreaData* ColorSampler::DoCompare(std::int32_t x, std::int32_t y) const {
    if (!_areas) return nullptr;
    const level::Color32 color = _renderer.GetStencilColor(x, y);
    if (color.A == 0) return nullptr;
    return Accept(color.G * 256 + color.B);
}

level::LevelAreaData* ColorSampler::CompareInSearch(std::int32_t x, std::int32_t y) {
    const level::Color32 color = _renderer.GetStencilColor(x, y);
    if (color.A == 0) return nullptr;
    const std::int32_t key = color.G * 256 + color.B;
    if (key == _rejectedKey) return nullptr;
    level::LevelAreaData* area = Accept(key);
    if (!area) _rejectedKey = key;
    return area;
}

level::LevelAreaData* ColorSampler::Accept(std::int32_t key) const {
    auto* found = _areas->Find(key);
    if (!found || !*found) return nullptr;
    level::LevelAreaData* area = found->get();
    if (IgnoreFilled && area->BeingFilled()) return nullptr;
    if (OnlyInCurrentGroup && area->MyGroup != _currentPlan) return nullptr;
    return area;
}

// A run samples `from`, then steps toward `to` and stops before reaching it, so the ring's corners are
// left out; a run with from = to samples that one pixel.
level::LevelAreaData* ColorSampler::SampleRun(std::int32_t from, std::int32_t to, std::int32_t fixed, bool alongX) {
    const std::int32_t step = to < from ? -1 : 1;
    std::int32_t at = from;
    do {
        if (auto* area = alongX ? CompareInSearch(at, fixed) : CompareInSearch(fixed, at)) return area;
        at += step;
    } while (at != to && from != to);
    return nullptr;
}

level::LevelAreaData* ColorSampler::SampleAtPositionWithZoomScale(gfx::Vector2 normalizedSamplePosition,
                                                                  float zoomScale, AreaMap& areas,
                                                                  const level::LevelGroupData* currentPlan) {
    _areas = &areas;
    _currentPlan = currentPlan;
    _rejectedKey = -1;
    if (!(zoomScale > 0)) return nullptr;

    const gfx::Vector2 size = _renderer.stencilSize();
    const auto width = static_cast<std::int32_t>(size.x);
    const auto height = static_cast<std::int32_t>(size.y);
    // Rings wider than the image only sample its border again, so a radius beyond the larger side finds
    // nothing more; capping it keeps a tiny scale from overflowing the integer.
    const float radius =
        std::min(std::ceil(kSearchRadiusAtScaleOne / zoomScale), static_cast<float>(std::max(width, height)));
    const auto rings = static_cast<std::int32_t>(radius);
    const auto cx = static_cast<std::int32_t>(normalizedSamplePosition.x * static_cast<float>(width));
    const auto cy = static_cast<std::int32_t>((1 - normalizedSamplePosition.y) * static_cast<float>(height));

    for (std::int32_t k = 0; k <= rings; ++k) {
        const std::int32_t left = std::max(0, cx - k);
        const std::int32_t right = cx + k < width ? cx + k : width - 1;
        const std::int32_t top = std::max(0, cy - k);
        const std::int32_t bottom = cy + k < height ? cy + k : height - 1;
        // Rows (top, then bottom) before columns (left, then right), each from the touch outward, the half
        // toward the lower coordinate first.
        if (auto* area = SampleRun(cx, left, top, true)) return area;
        if (auto* area = SampleRun(cx, right, top, true)) return area;
        if (auto* area = SampleRun(cx, left, bottom, true)) return area;
        if (auto* area = SampleRun(cx, right, bottom, true)) return area;
        if (auto* area = SampleRun(cy, top, left, false)) return area;
        if (auto* area = SampleRun(cy, bottom, left, false)) return area;
        if (auto* area = SampleRun(cy, top, right, false)) return area;
        if (auto* area = SampleRun(cy, bottom, right, false)) return area;
    }
    return nullptr;
}

}  // namespace hp::painting
