// DebugFpsController: the frame-rate readout of the debug overlay. It counts every frame it is shown and,
// once more than a second has gone by, shows the average, the lowest and the highest frame rate of that
// second, then starts counting again. Owned by its node; main thread only.
#pragma once

#include "platform/ui/Component.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Text.h"

namespace hp::screens {

class DebugFpsController : public ui::Component {
public:
    DebugFpsController(ui::Node& node, ui::Text& readout);

    void Update(float frameSeconds) override;

    ui::Handle<ui::Text> text;

private:
    static constexpr float kNoMinimum = 999;

    float _timer = 0;
    float _fpsCou = 0;
    float _fpsSum = 0;
    float _fpsAvg = 0;
    float _fpsMin = kNoMinimum;
    float _fpsMax = 0;
};

}  // namespace hp::screens
