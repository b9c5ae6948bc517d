// AutomationPainter: the automation's paint-all — paints the open level the way a player would. It reads
// where each region's number lies from the level's data, but every fill is a real tap that goes through the
// gestures and the hit test: group by group it picks the group in the palette (dragging the strip when the
// button is out of sight), pans the picture with drags to bring a region into view, and zooms in with a
// pinch where a tap did not land. Main thread only; used for the length of one paint-all command.
#pragma once

#include <string>

#include "level/GamingModel.h"
#include "main/AutomationRunner.h"
#include "painting/PaintingBoard.h"
#include "platform/async/Task.h"

namespace hp::main {

// Paints up to `limit` regions (0: every region a group names); answers an error text, or empty.
async::Task<std::string> PaintAll(AutomationRunner& runner, painting::PaintingBoard& board, level::GamingModel& model,
                                  int limit);

}  // namespace hp::main
