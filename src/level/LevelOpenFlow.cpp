/*
 * Turns a tap on a level into page events on the bus, with follow-up work carried inside them as
 * callbacks. OnClickLevelItem records the tap in the shared GamingModel, then branches on the
 * level's save record. LoadAndEnterGame compares that model's loaded level with the tapped one to
 * choose how to enter.
 */
#include "level/LevelOpenFlow.h"

#include <utility>

#include "app/AppModel.h"
#include "app/BusEvents.h"
#include "app/MainBus.h"
#include "level/GamingModel.h"
#include "level/LevelLoader.h"
#include "platform/Assert.h"

namespace hp::level {

LevelOpenFlow::LevelOpenFlow(app::MainBus& bus, app::AppModel& appModel, GamingModel& model, LevelLoader& loader)
    : _bus(bus), _appModel(appModel), _gamingModel(model), _loader(loader) {}

void LevelOpenFlow::OnClickLevelItem(std::shared_ptr<LevelData> levelData, ShowInPage fromPage, std::string category,
                                     std::int32_t index) {
    HP_ASSERT(levelData != nullptr, "OnClickLevelItem needs the tapped level");
    _debugLogger.Log("level item click");
    _gamingModel.OpenFromCategory = std::move(category);
    _gamingModel.LocalFile = false;
    _gamingModel.OpenFromPage = fromPage;
    _gamingModel.LevelItemIndex = index;

    const LevelSaveData* save = levelData->LevelSave.get();
    // Captures the shared pointer by value, so the level stays alive until a page runs this later.
    auto load = [this, levelData] { _loader.LoadLevelAlways(levelData); };
    if (save != nullptr && save->IsCompleted()) {
        _gamingModel.CurrentLevelData = levelData;
        // The load is handed over, not started: it runs after the main page is told to hide.
        LoadAndEnterResult(std::move(load));
    } else if (save == nullptr || save->IsNoProgress() || _appModel.CurrentPageType != app::PageType::Gallery) {
        // Entry is chosen before the load starts, so the check inside sees the model as the tap
        // found it.
        LoadAndEnterGame(*levelData);
        load();
    } else {
        _gamingModel.CurrentLevelData = levelData;
        // The loaded check runs when the first callback does, not at the tap.
        EnterContinue([this, levelData] { LoadAndEnterGame(*levelData); }, std::move(load));
    }
}

void LevelOpenFlow::LoadAndEnterResult(std::function<void()> onLoadAsync) {
    auto afterSlideIn = [this, onLoadAsync = std::move(onLoadAsync)] {
        SendHideMainPage();
        if (onLoadAsync) onLoadAsync();
    };
    _bus.SendEvent(app::ComEventShowUI{app::PageType::Result, {std::move(afterSlideIn)}});
}

void LevelOpenFlow::LoadAndEnterGame(const LevelData& levelData) {
    // Both tests are needed: a matching uuid may still be loading, and a completed load may belong
    // to another level.
    if (_gamingModel.LevelUuid() == levelData.Uuid() && _gamingModel.LoadStatus == LevelLoadStatus::Completed) {
        _gamingModel.EntryStyle = EntryStyle::Directly;
        ShowGamingPage([this] { SendHideMainPage(); });
    } else {
        _gamingModel.EntryStyle = EntryStyle::Loading;
        _bus.SendEvent(app::ComEventShowUI{app::PageType::Loading, {}});
    }
}

void LevelOpenFlow::EnterContinue(std::function<void()> onContinue, std::function<void()> onLoadAsync) {
    _bus.SendEvent(app::ComEventShowUI{app::PageType::Continue, {std::move(onContinue), std::move(onLoadAsync)}});
}

void LevelOpenFlow::ShowGamingPage(std::function<void()> onCompleted) {
    _bus.SendEvent(app::ComEventShowUI{app::PageType::Game, {std::move(onCompleted)}});
}

void LevelOpenFlow::HideGamingPage() {
    _bus.SendEvent(app::ComEventShowMainPage{});
    _bus.SendEvent(app::ComEventHideUI{app::PageType::Game, {}});
}

void LevelOpenFlow::SendHideMainPage() { _bus.SendEvent(app::ComEventHideMainPage{}); }

}  // namespace hp::level
