// GameHost: the main scene's first object. At its creation it builds the Game (the bus and the launch),
// classifies the screen once for the main canvas, and adds the scene objects that the Game's parts need
// (the scheduled-task ticker). It owns the Game for the rest of the run. Main thread only.
#pragma once

#include <memory>

#include "app/AppServices.h"
#include "main/Game.h"
#include "platform/app/SceneObject.h"

namespace hp::main {

class GameHost final : public application::SceneObject {
public:
    explicit GameHost(app::AppServices services) : SceneObject("GameHost"), _services(std::move(services)) {}

    void OnCreate() override;
    void Update(float frameSeconds) override;

    // The Game, from this object's creation on.
    Game& GetGame() { return *_game; }

private:
    app::AppServices _services;
    std::unique_ptr<Game> _game;
    bool _announced = false;
};

}  // namespace hp::main
