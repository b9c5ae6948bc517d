#include "screens/debug/DebugFpsController.h"

#include <algorithm>

#include "screens/debug/DebugTexts.h"

namespace hp::screens {

DebugFpsController::DebugFpsController(ui::Node& node, ui::Text& readout) : Component(node), text(readout) {}

void DebugFpsController::Update(float frameSeconds) {
    // A frame of no length has no rate; counting it would put infinity into the average.
    if (!(frameSeconds > 0)) return;
    _timer += frameSeconds;
    _fpsCou += 1;
    const float fps = 1 / frameSeconds;
    _fpsSum += fps;
    _fpsMin = std::min(_fpsMin, fps);
    _fpsMax = std::max(_fpsMax, fps);
    if (_timer <= 1) return;
    _fpsAvg = _fpsSum / _fpsCou;
    if (auto* view = text.Get()) view->SetText(debug::FpsReadoutText(_fpsAvg, _fpsMin, _fpsMax));
    _fpsSum = 0;
    _timer = 0;
    _fpsCou = 0;
    _fpsMin = kNoMinimum;
    _fpsMax = 0;
}

}  // namespace hp::screens
