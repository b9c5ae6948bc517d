// SplashLink: the launch sequence's way to the splash screen, which lives in a lower folder than the
// launch and comes from the start scene. Every call goes to the splash while it exists and is skipped
// once it has destroyed itself. Owned by the GameHost, next to the Game it serves; main thread only.
#pragma once

#include <functional>
#include <utility>

#include "main/LaunchSequence.h"
#include "screens/splash/SplashController.h"

namespace hp::main {

class SplashLink final : public LaunchSplash {
public:
    void HideSplash() override {
        if (auto* splash = screens::SplashController::Instance()) splash->HideSplash();
    }
    void ShowFailed(std::function<void()> retryAction) override {
        if (auto* splash = screens::SplashController::Instance()) splash->ShowFailed(std::move(retryAction));
    }
};

}  // namespace hp::main
