/*
 * Sets its node's width once, in the constructor: a canvas 1000 wide with a padding of 40 gives
 * 1000 - 2 * 40 = 920.
 */
#include "screens/daily/DailyTodaySizeController.h"

#include "app/AppModel.h"

namespace hp::screens {

DailyTodaySizeController::DailyTodaySizeController(ui::Node& node, app::MainBus& bus) : Component(node) {
    const auto& appModel = bus.GetModel<app::AppModel>();
    node.SizeDelta.x = TodayTileWidth(static_cast<float>(appModel.CanvasBaseWidth), appModel.ListPadding);
}

float TodayTileWidth(float canvasBaseWidth, float listPadding) { return canvasBaseWidth - 2 * listPadding; }

}  // namespace hp::screens
