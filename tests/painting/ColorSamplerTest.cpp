// The hit test over the stencil pixels of a small level: which region a touch finds, how far the ring
// search reaches at a zoom scale, in which order a ring is read, and which regions the filters reject.
#include "painting/ColorSampler.h"

#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <vector>

#include "level/CanvasSpace.h"
#include "support/PaintingLevel.h"

namespace hp::painting {
namespace {

using test::PaintingLevel;
using test::RegionSpec;

// The renderer's view of the stencil, read with the stencil array's index rule.
class BareStencil : public StencilLookup {
public:
    explicit BareStencil(const std::vector<level::Color32>& pixels) : _pixels(pixels) {}
    level::Color32 GetStencilColor(std::int32_t x, std::int32_t y) const override {
        return level::CanvasSpace::SampleStencil(std::span(_pixels), x, y, PaintingLevel::kSize, PaintingLevel::kSize);
    }
    gfx::Vector2 stencilSize() const override { return {PaintingLevel::kSize, PaintingLevel::kSize}; }

private:
    const std::vector<level::Color32>& _pixels;
};

// A region as the hit test sees it. The index rule reads the image's row y − 1 at y, so the fixture's
// rows are written one higher than they are seen.
RegionSpec Seen(std::int32_t index, std::int32_t group, std::int32_t left, std::int32_t top, std::int32_t right,
                std::int32_t bottom) {
    return {.index = index, .group = group, .left = left, .top = top - 1, .right = right, .bottom = bottom - 1};
}

// The normalized position of stencil pixel (x, y), exact in floats.
gfx::Vector2 Touch(std::int32_t x, std::int32_t y) {
    const float size = PaintingLevel::kSize;
    return {static_cast<float>(x) / size, 1 - static_cast<float>(y) / size};
}

struct SampleCase {
    const char* name;
    std::vector<RegionSpec> regions;
    std::int32_t x = 110, y = 110;  // the touched pixel
    float scale = 1;
    std::int32_t expected = 0;  // region index; 0: none
    std::int32_t plan = 1;      // selected group; 0: none
    std::vector<std::int32_t> filled = {};
    std::vector<std::int32_t> unknown = {};  // in the stencil, but not regions of the level
    bool ignoreFilled = true;
    bool onlyInCurrentGroup = true;
};

void PrintTo(const SampleCase& c, std::ostream* out) { *out << c.name; }

const RegionSpec kUnderTouch = Seen(1, 1, 100, 100, 120, 120);
const RegionSpec kFarRight = Seen(2, 1, 124, 100, 130, 120);  // 14 pixels right of the touch

const SampleCase kCases[] = {
    {"a touch on a region's pixel hits it at once", {kUnderTouch}, 110, 110, 1, 1},
    {"a region 3 pixels right is found by ring 3", {Seen(1, 1, 113, 109, 115, 111)}, 110, 110, 1, 1},
    {"the nearer of two regions wins",
     {Seen(1, 1, 113, 109, 115, 111), Seen(2, 1, 104, 109, 106, 111)},
     110,
     110,
     1,
     1},
    {"scale 20 searches 3 rings", {Seen(1, 1, 113, 109, 115, 111)}, 110, 110, 20, 1},
    {"scale 30 searches 2 rings", {Seen(1, 1, 113, 109, 115, 111)}, 110, 110, 30, 0},
    {"scale 10 reaches 5 pixels", {Seen(1, 1, 115, 100, 120, 120)}, 110, 110, 10, 1},
    {"scale 10 does not reach 6 pixels", {Seen(1, 1, 116, 100, 120, 120)}, 110, 110, 10, 0},
    {"at the canvas top the first row reads empty and the ring finds the region below",
     {Seen(1, 1, 100, 1, 120, 10)},
     110,
     0,
     1,
     1},
    {"a pixel on a ring's corner is never read", {Seen(1, 1, 108, 108, 108, 108)}, 110, 110, 1, 0},
    {"on a ring's top row the half toward the left is read first",
     {Seen(1, 1, 111, 108, 111, 108), Seen(2, 1, 109, 108, 109, 108)},
     110,
     110,
     1,
     2},
    {"a ring's bottom row is read before its left column",
     {Seen(1, 1, 108, 110, 108, 110), Seen(2, 1, 110, 112, 110, 112)},
     110,
     110,
     1,
     2},
    {"a filled region is passed over", {kUnderTouch, kFarRight}, 110, 110, 1, 2, 1, {1}},
    {"a filled region counts when filled ones are not ignored",
     {kUnderTouch, kFarRight},
     110,
     110,
     1,
     1,
     1,
     {1},
     {},
     false},
    {"another group's region is passed over", {Seen(1, 2, 100, 100, 120, 120), kFarRight}, 110, 110, 1, 2},
    {"another group's region counts when any group may be picked",
     {Seen(1, 2, 100, 100, 120, 120), kFarRight},
     110,
     110,
     1,
     1,
     1,
     {},
     {},
     true,
     false},
    {"with no group selected nothing is found", {kUnderTouch}, 110, 110, 1, 0, 0},
    {"a stencil colour that names no region is passed over", {kUnderTouch, kFarRight}, 110, 110, 1, 2, 1, {}, {1}},
    {"zoom scale 0 finds nothing", {kUnderTouch}, 110, 110, 0, 0},
    {"a negative zoom scale finds nothing", {kUnderTouch}, 110, 110, -1, 0},
};

class ColorSamplerCases : public ::testing::TestWithParam<SampleCase> {};

TEST_P(ColorSamplerCases, FindsTheExpectedRegion) {
    const SampleCase& c = GetParam();
    auto level = PaintingLevel::Make(c.regions, {{255, 0, 0, 255}, {0, 0, 255, 255}});
    for (std::int32_t index : c.filled) level.Area(index).SetBeingFilled(true);
    for (std::int32_t index : c.unknown) {
        if (auto* group = level.Area(index).MyGroup) group->Regions.Erase(index);
        level.areas.Erase(index);
    }
    BareStencil stencil(level.stencils);
    ColorSampler sampler(stencil);
    sampler.IgnoreFilled = c.ignoreFilled;
    sampler.OnlyInCurrentGroup = c.onlyInCurrentGroup;

    const level::LevelAreaData* found = sampler.SampleAtPositionWithZoomScale(
        Touch(c.x, c.y), c.scale, level.areas, c.plan > 0 ? &level.Group(c.plan) : nullptr);
    EXPECT_EQ(found ? found->Source.Index : 0, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, ColorSamplerCases, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace hp::painting
