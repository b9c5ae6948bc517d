#include "main/GameScenes.h"

#include <memory>

#include "main/GameHost.h"
#include "main/StartSceneLoader.h"

namespace hp::main {

GameSceneNumbers AddGameScenes(application::Application& application, const app::AppServices& services,
                               AutomationSession* automation) {
    auto& scenes = application.Scenes();
    // The start scene names the main scene, which is registered after it.
    auto mainScene = std::make_shared<int>(-1);
    GameSceneNumbers numbers;
    numbers.start = scenes.AddScene(
        "Start", [mainScene](application::SceneManager& scene) { scene.Add<StartSceneLoader>(*mainScene); });
    numbers.main = scenes.AddScene("Main", [&application, services, automation](application::SceneManager& scene) {
        scene.Add<GameHost>(application, services, automation);
    });
    *mainScene = numbers.main;
    return numbers;
}

}  // namespace hp::main
