// GameHost: the main scene's first object. At its creation it makes the AssetStation (the shaders of the
// texture operations) and builds the Game (the bus and the launch),
// adds the scene objects that the Game's parts need (the scheduled-task ticker) and the screens (the
// ShellHost, whose main canvas classifies the screen for the launch), and makes the highlight patterns,
// which reach the settings and the painting page once the launch has succeeded. It owns the Game for the
// rest of the run. Main thread only.
#pragma once

#include <memory>

#include "app/AppServices.h"
#include "app/AssetStation.h"
#include "main/AutomationSession.h"
#include "main/Game.h"
#include "main/SplashLink.h"
#include "painting/HighlightConfigController.h"
#include "platform/app/Application.h"
#include "platform/app/SceneObject.h"
#include "screens/shell/ShellHost.h"

namespace hp::main {

class GameHost final : public application::SceneObject {
public:
    // With an automation session, the script starts playing once the screens exist.
    GameHost(application::Application& application, app::AppServices services, AutomationSession* automation = nullptr)
        : SceneObject("GameHost"), _application(application), _services(std::move(services)), _automation(automation) {}

    void OnCreate() override;
    void Update(float frameSeconds) override;
    // The run ends: the pause before it has asked for the saves, which must be on disk before the process goes.
    void OnApplicationQuit() override { _game->FinishWrites(); }

    // The Game, from this object's creation on.
    Game& GetGame() { return *_game; }
    // The screens, from this object's creation on; null when the UI could not be made (no fonts).
    screens::ShellHost* Screens() const { return _screens; }

private:
    application::Application& _application;
    app::AppServices _services;
    SplashLink _splashLink;                            // outlives the Game, whose launch calls it
    std::unique_ptr<app::AssetStation> _assetStation;  // outlives the Game, whose textures it may invert
    std::unique_ptr<Game> _game;
    std::unique_ptr<painting::HighlightConfigController> _highlights;
    screens::ShellHost* _screens = nullptr;
    AutomationSession* _automation;
    bool _announced = false;
};

}  // namespace hp::main
