// GamingController: the painting page (page type Game, game layer) around the painting board of the open
// level. It opens the level — sliding in by itself, or behind the loading page, which hands over — counts
// the visit, keeps the painting time, saves the progress every ten ticks while it changes, when the
// application is paused and when the player leaves, and hands a finished level over to the result page. A
// level that cannot be opened is marked failed and released. Built for one level and destroyed once it has
// gone. Owned by its page's node; main thread only.
//
// Order of a visit: Show → ShowGame (LoadingCompleted) → DelayInit (PageShowed) → painting → Hide or
// completion → LevelGame → destroyed by the slide-out or by the result page once it is on screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/AppModel.h"
#include "app/PlayerModel.h"
#include "app/ScheduleTask.h"
#include "level/GamingModel.h"
#include "level/GamingSystem.h"
#include "painting/GameResultCloner.h"
#include "painting/PaintingBoard.h"
#include "platform/app/SceneManager.h"
#include "platform/async/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageResources.h"
#include "platform/ui/UiResources.h"
#include "screens/gaming/GamingReports.h"
#include "screens/shell/ScreenContext.h"
#include "screens/shell/UIBaseController.h"

namespace hp::screens {

class GamingController : public UIBaseController {
public:
    // Ticks of the scheduled tasks: about a second each.
    static constexpr std::int32_t kSaveProgressTicks = 10;
    static constexpr std::int32_t kGameTimerTicks = 1;
    // The finished picture stays this long before the result page is asked for.
    static constexpr int kResultDelayMs = 400;

    // What the page's layout gives the controller.
    struct Parts {
        painting::PaintingBoard& board;
        ui::Button& buttonClose;
        ui::Button& buttonDebug;
        ui::Node& debugArea;  // the debug button with its shadow, shown only in debug mode
    };

    // `scenes` takes the listener through which the application's pauses reach the page.
    GamingController(ui::Node& node, ScreenContext& context, application::SceneManager& scenes, Parts parts);

    // The page as the last child of `parent`, hidden, named "Game".
    static ui::Node& Build(ui::Node& parent, ScreenContext& context, const ui::UiResources& resources,
                           application::SceneManager& scenes);
    static void Register(ui::PageResources& pages, ScreenContext& context, const ui::UiResources& resources,
                         application::SceneManager& scenes);

    // Opens the level; `callback[0]` runs once the page is on screen (the loading page's hand-over).
    async::Task<void> Show(Callbacks callback) override;
    // Saves and slides out, then releases the level and destroys the page; ignores its callback.
    async::Task<void> Hide(std::function<void()> callback) override;
    void Back() override { OnClickClose(); }

    void OnClickClose();
    void OnApplicationPause(bool paused);
    // The thumbnail (when asked and something is painted), then the progress.
    async::Task<void> GameProgressSave(bool saveProgress, bool saveThumb);

    void OnDestroy() override;

    bool LoadingCompleted() const { return _loadingCompleted; }
    bool PageShowed() const { return _pageShowed; }
    bool PageHiding() const { return _pageHiding; }
    bool ProgressDirty() const { return _progressDirty; }
    painting::PaintingBoard& Board() const { return _board; }

private:
    async::Task<void> ShowGame();
    async::Task<void> StartPaintingCore();
    void StartDelayInit();
    async::Task<void> DelayInit();
    void FailOpening(const std::string& reason);
    void RegisterTasks();
    void AbortTasks();
    void OnFillOne();
    void OnSaveTimer();
    void OnGameTimer();
    void RefreshItemTips();
    void GamingCompleteCheck();
    async::Task<void> Complete();
    async::Task<void> LevelGame(bool completed);

    ScreenContext& _context;
    level::GamingSystem& _gamingSystem;
    level::GamingModel& _gamingModel;
    app::PlayerModel& _playerModel;
    app::AppModel& _appModel;
    GamingReports _reports;
    painting::PaintingBoard& _board;
    ui::Button& _buttonClose;
    ui::Button& _buttonDebug;
    std::unique_ptr<painting::GameResultCloner> _cloner;
    app::ScheduleTask::Handle _taskGameTimer;
    app::ScheduleTask::Handle _taskSaveProgress;
    bool _opening = false;
    bool _delayInitStarted = false;
    bool _progressDirty = false;
    bool _pageShowed = false;
    bool _pageHiding = false;
    bool _loadingCompleted = false;
};

}  // namespace hp::screens
