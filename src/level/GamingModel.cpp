#include "level/GamingModel.h"

#include "app/ConfigModel.h"
#include "app/MainBus.h"

namespace hp::level {

namespace {

constexpr float kBytesPerMegabyte = 1048576.0f;

template <typename T>
float PixelMegabytes(const T* picture, float bytesPerPixel) {
    if (picture == nullptr) return 0;
    return static_cast<float>(picture->Width()) * static_cast<float>(picture->Height()) * bytesPerPixel /
           kBytesPerMegabyte;
}

}  // namespace

const std::string& GamingModel::LevelUuid() const {
    static const std::string none;
    return CurrentLevelData ? CurrentLevelData->Uuid() : none;
}

void GamingModel::ResetTempData() {
    SinglePlayerIdleTimer = 0;
    SingleGamePaintAreas = 0;
    SingleGamePaintTime = 0;
    SingleUseTipsCount = 0;
}

float GamingModel::DebugGetUsageRam() const {
    const float colorDataSize = Bus().GetModel<app::ConfigModel>().ColorRTConfig.DataSize;
    return PixelMegabytes(TextureOutline.get(), 1) + PixelMegabytes(TextureStencil.get(), 8) +
           PixelMegabytes(TextureColored.get(), colorDataSize / 2) +
           PixelMegabytes(TextureResult.get(), colorDataSize / 2);
}

}  // namespace hp::level
