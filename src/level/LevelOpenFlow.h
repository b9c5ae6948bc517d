// LevelOpenFlow: which page a tapped level opens — the result page for a finished level, the continue
// dialog for one in progress tapped in the gallery, else the loading page (or the painting page at once
// when the level is loaded already) — the page events that say so, and when the level's load starts.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/DebugLogger.h"
#include "level/LevelData.h"
#include "level/ShowInPage.h"

namespace hp::app {
class AppModel;
class MainBus;
}  // namespace hp::app

namespace hp::level {

class GamingModel;
class LevelLoader;

class LevelOpenFlow {
public:
    LevelOpenFlow(app::MainBus& bus, app::AppModel& appModel, GamingModel& model, LevelLoader& loader);

    void OnClickLevelItem(std::shared_ptr<LevelData> levelData, ShowInPage fromPage, std::string category,
                          std::int32_t index);

    void LoadAndEnterResult(std::function<void()> onLoadAsync);
    void LoadAndEnterGame(const LevelData& levelData);
    void EnterContinue(std::function<void()> onContinue, std::function<void()> onLoadAsync);
    void ShowGamingPage(std::function<void()> onCompleted);
    void HideGamingPage();
    void SendHideMainPage();

private:
    app::MainBus& _bus;
    app::AppModel& _appModel;
    GamingModel& _gamingModel;
    LevelLoader& _loader;
    app::DebugLogger _debugLogger{"GamingSystem", true};
};

}  // namespace hp::level
