// DailyTodaySizeController: makes today's tile on the daily page as wide as the page inside the grid's
// padding, whatever the number of columns, when the tile is made; its height stays as the template laid it
// out. Owned by today's tile node; main thread only.
#pragma once

#include "app/MainBus.h"
#include "platform/ui/Component.h"
#include "platform/ui/Node.h"

namespace hp::screens {

class DailyTodaySizeController : public ui::Component {
public:
    DailyTodaySizeController(ui::Node& node, app::MainBus& bus);
};

// The width of today's tile on a canvas `canvasBaseWidth` wide with `listPadding` on both sides.
float TodayTileWidth(float canvasBaseWidth, float listPadding);

}  // namespace hp::screens
