// GameScenes: the game's two scenes. The start scene comes first and hands over to the main scene at its
// first frame; the main scene holds the GameHost, which builds the Game and its screens. Registered once by
// the program's entry (and by tests) on the Application's scene manager. Main thread only.
#pragma once

#include "app/AppServices.h"
#include "main/AutomationSession.h"
#include "platform/app/Application.h"

namespace hp::main {

struct GameSceneNumbers {
    int start = 0;
    int main = 1;
};

// Registers both scenes on the application's scene manager; the application, what `services` points to and
// the automation session (when there is a script to play) must outlive the scenes. Load `start` to begin.
GameSceneNumbers AddGameScenes(application::Application& application, const app::AppServices& services,
                               AutomationSession* automation = nullptr);

}  // namespace hp::main
