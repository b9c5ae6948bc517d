// MainCanvasController: the main canvas's adapter to the screen. At its creation it classifies the screen
// by its aspect (app::ClassifyScreen), gives the canvas that reference resolution — matched to the
// screen's width, or to its height on a screen relatively wider than the reference, so that the canvas
// has the size ScreenSystem computes — and reports the classification to AppModel, which completes the
// model's part of the launch. Owned by the main canvas's root node; main thread only.
#pragma once

#include "app/MainBus.h"
#include "app/ScreenClassification.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Component.h"

namespace hp::screens {

class MainCanvasController : public ui::Component {
public:
    MainCanvasController(ui::Node& node, ui::CanvasScaler& canvasScalerMain, app::MainBus& bus);

    const app::ScreenClass& Classification() const { return _screen; }

    ui::CanvasScaler& canvasScalerMain;

private:
    app::ScreenClass _screen;
};

}  // namespace hp::screens
