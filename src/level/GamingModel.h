// GamingModel: the painting state of the open level — the level itself, its textures and stencil pixels,
// its regions and colour groups, the loader's status, the render configuration and the counters of the
// current visit. The level loader fills it, the painting, loading and result screens read it, and the
// loader releases the level's memory when the player leaves. A model on the bus; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Component.h"
#include "level/Color32.h"
#include "level/GamingRenderConfig.h"
#include "level/LevelAreaData.h"
#include "level/LevelData.h"
#include "level/LevelGroupData.h"
#include "level/LevelLoadStatus.h"
#include "level/OrderedMap.h"
#include "level/ShowInPage.h"
#include "platform/gfx/Math.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/gfx/Texture.h"

namespace hp::level {

// How the painting page appears: behind the loading page, or sliding in by itself.
enum class EntryStyle : std::int32_t { Loading = 0, Directly = 1 };

class GamingModel : public app::BaseModel {
public:
    std::shared_ptr<LevelData> CurrentLevelData;
    std::unique_ptr<gfx::RenderTarget> TextureOutline;
    std::unique_ptr<gfx::Texture> TextureStencil;       // sampled with point filtering
    std::unique_ptr<gfx::RenderTarget> TextureColored;  // absent for levels without a coloured picture
    std::vector<Color32> LevelStencils;                 // CanvasSpace.h says how a position finds its pixel
    OrderedMap<std::int32_t, std::unique_ptr<LevelAreaData>> LevelAreas;
    std::vector<std::unique_ptr<LevelGroupData>> LevelGroups;  // palette order: group n is element n − 1
    LevelLoadStatus LoadStatus = LevelLoadStatus::Idle;
    level::EntryStyle EntryStyle = level::EntryStyle::Loading;
    bool LocalFile = false;
    bool Cancelable = false;
    bool DataCleaning = false;
    std::unique_ptr<gfx::RenderTarget> TextureResult;
    level::GamingRenderConfig GamingRenderConfig;
    gfx::Vector2 RendererSize;
    std::int32_t RealGamePaintTime = 0;  // seconds
    std::int32_t SingleGamePaintAreas = 0;
    std::int32_t SingleGamePaintTime = 0;    // seconds
    std::int32_t SinglePlayerIdleTimer = 0;  // seconds
    std::int32_t SingleUseTipsCount = 0;
    ShowInPage OpenFromPage = ShowInPage::Library;
    std::string OpenFromCategory;
    std::int32_t LevelItemIndex = 0;
    // Shared by every level tile: a tap within 500 ms of an accepted one is ignored.
    bool LevelItemClickProtect = false;

    // The current level's uuid; empty when there is none.
    const std::string& LevelUuid() const;

    // Zeroes the counters of the current visit.
    void ResetTempData();

    // Megabytes held by the level's pictures, for the debug panels: outline 1 byte a pixel, stencil 8, and
    // the coloured and finished pictures half the colour render targets' data size each.
    float DebugGetUsageRam() const;
};

}  // namespace hp::level
