#include "screens/shell/MainCanvasController.h"

#include "app/AppModel.h"

namespace hp::screens {

MainCanvasController::MainCanvasController(ui::Node& node, ui::CanvasScaler& canvasScalerMain_, app::MainBus& bus)
    : Component(node), canvasScalerMain(canvasScalerMain_) {
    auto& display = *bus.Services().native.display;
    const int width = display.ScreenWidth();
    const int height = display.ScreenHeight();
    _screen = app::ClassifyScreen(width, height);
    const auto referenceWidth = static_cast<float>(_screen.ReferenceWidth);
    const auto referenceHeight = static_cast<float>(_screen.ReferenceHeight);
    canvasScalerMain.ScaleMode = ui::CanvasScaler::Mode::ScaleWithScreenSize;
    canvasScalerMain.ReferenceResolution = {referenceWidth, referenceHeight};
    const float screenAspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 0;
    canvasScalerMain.MatchWidthOrHeight = referenceWidth / referenceHeight < screenAspect ? 1.0f : 0.0f;
    bus.GetModel<app::AppModel>().UpdateCanvasData(_screen.ReferenceWidth, _screen.ReferenceHeight, _screen.TilesPerRow,
                                                   _screen.PaintingScale, _screen.SideMargin);
}

}  // namespace hp::screens
