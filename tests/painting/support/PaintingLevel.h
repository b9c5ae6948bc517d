// PaintingLevel: a small level built in memory for the painting engine's tests — rectangular regions in
// colour groups on a 2048 × 2048 stencil, with the regions, groups and stencil pixels that GamingModel
// would hold after a load, and the boxes written the way the level generator writes them. Test thread.
//
//   auto level = test::PaintingLevel::Make({{.index = 1, .group = 1, .left = 100, .top = 100, .right = 299,
//                                            .bottom = 199}}, {{255, 0, 0, 255}});
//   auto stencil = level.MakeStencilTexture();  // needs a GL context
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "app/FillColor.h"
#include "level/Color32.h"
#include "level/GamingModel.h"
#include "level/GamingRenderConfig.h"
#include "level/LevelAreaData.h"
#include "level/LevelGroupData.h"
#include "level/OrderedMap.h"
#include "platform/gfx/Texture.h"

namespace hp::painting::test {

// One rectangular region in stencil space (y from the top), edges inclusive.
struct RegionSpec {
    std::int32_t index = 1;
    std::int32_t group = 1;  // 1-based group Index; 0: no group
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    float fontSize = 20;  // 0: half the region's shorter side
};

struct PaintingLevel {
    static constexpr std::int32_t kSize = 2048;

    level::OrderedMap<std::int32_t, std::unique_ptr<level::LevelAreaData>> areas;
    std::vector<std::unique_ptr<level::LevelGroupData>> groups;  // group n is element n − 1
    std::vector<level::Color32> stencils;                        // bottom row first
    level::GamingRenderConfig config = level::GamingRenderConfig::ForLoadedLevel();
    gfx::Vector2 rendererSize = level::kLoadedRendererSize;

    // Regions later in the list paint over earlier ones where they overlap. Every group colour gets a group.
    static PaintingLevel Make(const std::vector<RegionSpec>& regions, const std::vector<app::FillColor>& groupColors) {
        PaintingLevel level;
        level.stencils.assign(static_cast<std::size_t>(kSize) * kSize, level::Color32{});
        for (std::size_t g = 0; g < groupColors.size(); ++g) {
            auto group = std::make_unique<level::LevelGroupData>();
            group->Index = static_cast<std::int32_t>(g + 1);
            group->Color = groupColors[g];
            level.groups.push_back(std::move(group));
        }
        for (const RegionSpec& spec : regions) {
            const auto stencil = level::StencilColor::FromIndex(spec.index);
            for (std::int32_t y = spec.top; y <= spec.bottom; ++y)
                for (std::int32_t x = spec.left; x <= spec.right; ++x)
                    level.stencils[level.PixelAt(x, y)] = {stencil.R, stencil.G, stencil.B, 255};

            auto area = std::make_unique<level::LevelAreaData>();
            area->Source.Index = spec.index;
            area->Source.FontSize =
                spec.fontSize > 0 ? spec.fontSize
                                  : static_cast<float>(std::min(spec.right - spec.left, spec.bottom - spec.top) / 2);
            area->Source.NumberX = static_cast<float>(spec.left + spec.right) / 2;
            area->Source.NumberY = static_cast<float>(spec.top + spec.bottom) / 2;
            area->Source.XMin = spec.left;
            area->Source.XMax = spec.right;
            area->Source.YMin = 2047 - spec.top;
            area->Source.YMax = 2047 - spec.bottom;
            area->Stencil = stencil;
            if (spec.group > 0) {
                auto& group = *level.groups.at(static_cast<std::size_t>(spec.group - 1));
                area->MyGroup = &group;
                group.Regions.Set(spec.index, area.get());
            }
            level.areas.Set(spec.index, std::move(area));
        }
        return level;
    }

    // The regions of a restored save: each one known to the level filled and counted in its group.
    void Fill(const std::vector<std::int32_t>& history) {
        for (std::int32_t index : history) {
            if (!areas.Contains(index)) continue;
            Area(index).SetBeingFilled(true);
            if (auto* group = Area(index).MyGroup) group->SetFillCount(group->FillCount() + 1);
        }
    }

    // Hands the level to the model as the loader leaves it: the stencil picture, regions, groups, stencil pixels
    // and render sizes (the outline picture and the level's record are the caller's). Needs a GL context.
    void MoveInto(level::GamingModel& model) && {
        model.TextureStencil = MakeStencilTexture();
        model.LevelAreas = std::move(areas);
        model.LevelGroups = std::move(groups);
        model.LevelStencils = std::move(stencils);
        model.GamingRenderConfig = config;
        model.RendererSize = rendererSize;
    }

    level::LevelAreaData& Area(std::int32_t index) { return **areas.Find(index); }
    level::LevelGroupData& Group(std::int32_t groupIndex) {
        return *groups.at(static_cast<std::size_t>(groupIndex - 1));
    }

    // The element of `stencils` that holds the image's pixel in column x, row y from the top — where a decoded
    // image puts it. (The hit test's index rule, x + width × (height − y), reads that pixel at y + 1.)
    static std::size_t PixelAt(std::int32_t x, std::int32_t y) {
        return static_cast<std::size_t>(kSize - 1 - y) * kSize + static_cast<std::size_t>(x);
    }

    // The stencil image as a texture (point filtering, clamped), rows bottom first as the array holds them.
    std::unique_ptr<gfx::Texture> MakeStencilTexture() const {
        auto texture = std::make_unique<gfx::Texture>(kSize, kSize);
        texture->SetPixels(std::span(reinterpret_cast<const std::uint8_t*>(stencils.data()), stencils.size() * 4));
        texture->SetFilter(gfx::FilterMode::Point);
        texture->SetWrap(gfx::WrapMode::Clamp);
        return texture;
    }
};

}  // namespace hp::painting::test
