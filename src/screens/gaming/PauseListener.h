// PauseListener: a scene object that passes the application's pause and resume on to a page, which as a UI
// component is not called by the frame loop itself. It follows an owner's lifetime: once the owner is gone
// it passes nothing on and leaves the scene at its next frame, so the owner never has to reach it again.
// Added to the scene by the page that wants the pauses; main thread only.
//
//   scenes.Add<PauseListener>(Lifetime(), [this](bool paused) { if (paused) Save(); });
#pragma once

#include <functional>
#include <memory>

#include "platform/app/SceneObject.h"

namespace hp::screens {

class PauseListener final : public application::SceneObject {
public:
    PauseListener(std::weak_ptr<const void> owner, std::function<void(bool paused)> onPause)
        : SceneObject("PauseListener"), _owner(std::move(owner)), _onPause(std::move(onPause)) {}

    void Update(float /*frameSeconds*/) override {
        if (_owner.expired()) Destroy();
    }
    void OnApplicationPause(bool paused) override {
        if (!_owner.expired() && _onPause) _onPause(paused);
    }

private:
    std::weak_ptr<const void> _owner;
    std::function<void(bool)> _onPause;
};

}  // namespace hp::screens
