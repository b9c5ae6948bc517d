#include "main/GameScenes.h"

#include <memory>

#include "main/GameHost.h"
#include "screens/splash/SplashController.h"

namespace hp::main {

GameSceneNumbers AddGameScenes(application::Application& application, const app::AppServices& services,
                               AutomationSession* automation) {
    auto& scenes = application.Scenes();
    // The start scene names the main scene, which is registered after it.
    auto mainScene = std::make_shared<int>(-1);
    GameSceneNumbers numbers;
    numbers.start = scenes.AddScene("Start", [mainScene, services](application::SceneManager& scene) {
        scene.Add<screens::SplashController>(services.build->ProductName, *services.localization, *mainScene);
    });
    numbers.main = scenes.AddScene("Main", [&application, services, automation](application::SceneManager& scene) {
        scene.Add<GameHost>(application, services, automation);
    });
    *mainScene = numbers.main;
    return numbers;
}

}  // namespace hp::main
