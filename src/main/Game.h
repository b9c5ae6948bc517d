// Game: the composition root. It creates the bus with the ten models and nine systems in their fixed
// order, wires the interfaces that lower folders declare, starts the launch sequence and owns the scene
// objects that live for the whole run. One per process (tests make their own); main thread only.
#pragma once

#include <functional>
#include <memory>

#include "app/AppServices.h"
#include "app/MainBus.h"
#include "app/ScheduleController.h"
#include "main/LaunchSequence.h"

namespace hp::main {

class Game {
public:
    // Performs the bus's start-up: registration, the refresh rate, the launch (started, not awaited) and
    // then the framework-init hooks. `drawIntroCap` as in LaunchSequence.
    explicit Game(app::AppServices services, std::function<int()> drawIntroCap = {});

    app::MainBus& Bus() { return *_bus; }
    LaunchSequence& Launch() { return *_launch; }
    app::ScheduleController& Schedule() { return _schedule; }

    // The main canvas's part of the launch: classify the screen and report it to AppModel.
    void ClassifyMainCanvas();
    // The end of the run, after the saves of the last pause were asked for: blocks until the gallery's
    // writer has put them on disk, then flushes the settings store.
    void FinishWrites();

private:
    std::unique_ptr<app::MainBus> _bus;
    std::unique_ptr<LaunchSequence> _launch;
    app::ScheduleController _schedule;
};

}  // namespace hp::main
