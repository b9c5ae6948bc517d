// ScheduleControllerObject: puts the game's ScheduleController into the main scene, so that the frame
// loop's Update, pause and focus reach it as the scheduled tasks expect. It holds the controller, which
// the Game owns and which outlives it (the Game's host object is older, so it goes later). Main thread only.
#pragma once

#include "app/ScheduleController.h"
#include "platform/app/SceneObject.h"

namespace hp::main {

class ScheduleControllerObject final : public application::SceneObject {
public:
    explicit ScheduleControllerObject(app::ScheduleController& controller)
        : SceneObject("ScheduleController"), _controller(controller) {}

    void Update(float frameSeconds) override { _controller.Update(frameSeconds); }
    void OnApplicationPause(bool paused) override { _controller.OnApplicationPause(paused); }
    void OnApplicationFocus(bool focused) override { _controller.OnApplicationFocus(focused); }

private:
    app::ScheduleController& _controller;
};

}  // namespace hp::main
