#include "screens/gaming/GamingController.h"

#include <chrono>
#include <exception>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "app/BusEvents.h"
#include "app/DebugLogger.h"
#include "app/SaturatingAdd.h"
#include "painting/GameViewAreaRendererException.h"
#include "painting/RendererResultPainter.h"
#include "platform/async/Lifetime.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/async/WhenAll.h"
#include "platform/ui/Image.h"
#include "platform/ui/Node.h"
#include "platform/ui/Theme.h"
#include "screens/gaming/PauseListener.h"
#include "screens/shell/Layout.h"
#include "screens/shell/Motion.h"
#include "screens/shell/SafeAreaController.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr std::string_view kLogTag = "GamingController";
constexpr std::string_view kSaveThumbnailFailed = "Save thumbnail failed";
constexpr std::string_view kDebugFillIcon = "\xee\x88\xba";  // U+E23A, format color fill
// Nothing is worth a thumbnail before this share of the picture is painted.
constexpr float kThumbnailMinProgress = 0.01f;

}  // namespace

GamingController::GamingController(ui::Node& node, ScreenContext& context, application::SceneManager& scenes,
                                   Parts parts)
    : UIBaseController(node),
      _context(context),
      _gamingSystem(context.Bus.GetSystem<level::GamingSystem>()),
      _gamingModel(context.Bus.GetModel<level::GamingModel>()),
      _playerModel(context.Bus.GetModel<app::PlayerModel>()),
      _appModel(context.Bus.GetModel<app::AppModel>()),
      _reports(context.Bus),
      _board(parts.board),
      _buttonClose(parts.buttonClose),
      _buttonDebug(parts.buttonDebug) {
    parts.debugArea.SetActive(app::AppModel::DebugMode());
    const ui::Handle<GamingController> self(*this);
    // The loading page runs this once it has handed over to this page.
    _gamingSystem.GamingDelayInit = [self] {
        if (GamingController* page = self.Get()) page->StartDelayInit();
    };
    scenes.Add<PauseListener>(Lifetime(), [self](bool paused) {
        if (GamingController* page = self.Get()) page->OnApplicationPause(paused);
    });
    _board.Hooks.OnFillOne = [this](const level::LevelAreaData&) { OnFillOne(); };
    _board.Hooks.OnCompleteCheck = [this] { GamingCompleteCheck(); };
    _board.Hooks.OnHintUsed = [this] { RefreshItemTips(); };
}

ui::Node& GamingController::Build(ui::Node& parent, ScreenContext& context, const ui::UiResources& resources,
                                  application::SceneManager& scenes) {
    // Opaque, so that the home page does not show through while the page slides over it.
    ui::Node& page = Stretched(parent, "Game");
    Fill(page, theme::kBackground);
    ui::Node& safe = Stretched(page, "SafeArea");
    safe.AddComponent<SafeAreaController>(context.Bus);
    auto& board = safe.AddChild("Board").AddComponent<painting::PaintingBoard>(context.Bus, resources, context.Tweens);

    // The close button mirrors the hint button on the bar's other side. The hairline closes the bar off from
    // the picture, which runs under it when zoomed in, as the palette's bar has one.
    ui::Node& topBar = board.TopBar();
    ui::Node& hairline = topBar.AddChild("Hairline");
    hairline.SetAnchors({0, 0}, {1, 0});
    hairline.Pivot = {0.5f, 0};
    hairline.SizeDelta = {0, theme::kHairlineWidth};
    hairline.AddComponent<ui::Image>(theme::kHairline).SetRaycastTarget(false);
    auto& close = IconButton(topBar, "ButtonClose", theme::icon::kBack, theme::kSurface);
    close.GetNode().SetAnchors({0, 0.5f}, {0, 0.5f});
    close.GetNode().Pivot = {0, 0.5f};
    close.GetNode().AnchoredPosition = {theme::Spacing(3), 0};

    // The debug fill floats over the picture below the close button, as the reset-view button does in the
    // opposite corner; the bar has no room beside the progress bar.
    ui::Node& debugArea = topBar.AddChild("DebugFill");
    debugArea.SetAnchors({0, 0}, {0, 0});
    debugArea.Pivot = {0, 1};
    debugArea.AnchoredPosition = {theme::Spacing(3), -theme::Spacing(3)};
    debugArea.SizeDelta = {kIconButtonSize, kIconButtonSize};
    Shadow(debugArea, kIconButtonSize / 2);
    auto& debug = IconButton(debugArea, "ButtonDebug", kDebugFillIcon, theme::kSurface);

    page.AddComponent<GamingController>(
        context, scenes, Parts{.board = board, .buttonClose = close, .buttonDebug = debug, .debugArea = debugArea});
    return page;
}

void GamingController::Register(ui::PageResources& pages, ScreenContext& context, const ui::UiResources& resources,
                                application::SceneManager& scenes) {
    pages.Register("UI/Game", [&context, &resources, &scenes](ui::Node& parent) -> async::Task<ui::Node*> {
        co_return &Build(parent, context, resources, scenes);
    });
}

async::Task<void> GamingController::Show(Callbacks callback) {
    ui::Node& page = GetNode();
    if (page.ActiveSelf() || _opening) co_return;
    _opening = true;
    co_await async::OwnedBy(Lifetime());
    std::string failure;
    try {
        co_await ShowGame();
    } catch (const std::exception& error) {
        failure = error.what();
        if (failure.empty()) failure = "an error without a message";
    } catch (...) {
        failure = "an error that is no exception";
    }
    if (!failure.empty()) {
        FailOpening(failure);
        co_return;
    }

    std::function<void()> shown = callback.empty() ? nullptr : std::move(callback.front());
    if (_gamingModel.EntryStyle == level::EntryStyle::Directly) {
        co_await motion::SlideIn(_context.Tweens, page, _context.ReduceMotion());
        if (shown) shown();
        StartDelayInit();
    } else {
        page.AnchoredPosition.x = 0;
        page.SetActive(true);
        co_await async::NextFrame();
        if (shown) shown();
    }
}

async::Task<void> GamingController::ShowGame() {
    co_await async::OwnedBy(Lifetime());
    _appModel.InGaming = true;
    _gamingSystem.InitGamingTempData();
    co_await StartPaintingCore();
    _board.InitPalette();
    _buttonClose.AddOnClick([this] { OnClickClose(); });
    _buttonDebug.AddOnClick([this] { _board.FillGroup(); });
    RefreshItemTips();
    RegisterTasks();
    _reports.EnterLevel();
    _loadingCompleted = true;
}

async::Task<void> GamingController::StartPaintingCore() {
    co_await async::OwnedBy(Lifetime());
    _cloner = painting::GameResultCloner::Create();
    if (!_cloner) throw painting::GameViewAreaRendererException("GameResultCloner Init Failed");
    co_await _board.StartPaintingCore();
    // The cloner draws the picture's lines over the fills; a level without its pictures has nothing to show.
    if (!_gamingModel.TextureOutline || !_gamingModel.TextureStencil)
        throw painting::GameViewAreaRendererException("the level's outline or stencil picture is missing");
    const gfx::Texture* colored = _gamingModel.TextureColored ? &_gamingModel.TextureColored->ColorTexture() : nullptr;
    _cloner->Init(_gamingModel.GamingRenderConfig, _gamingModel.RendererSize, _gamingModel.TextureStencil.get(),
                  colored, &_gamingModel.TextureOutline->ColorTexture(), _board.gamingAreasRenderer().mesh());
}

void GamingController::FailOpening(const std::string& reason) {
    app::DebugLogger::LogError("the level could not be opened: " + reason, kLogTag);
    _appModel.InGaming = false;
    AbortTasks();
    _gamingSystem.ClearLevelMemory(true);
    // Marked after the release, which leaves the status Idle: the loading page learns of the failure here.
    _gamingModel.LoadStatus = level::LevelLoadStatus::FileFailed;
    GetNode().Destroy();
}

void GamingController::StartDelayInit() {
    if (!_loadingCompleted || _delayInitStarted) return;
    _delayInitStarted = true;
    async::Spawn(DelayInit(), "GamingController.DelayInit");
}

async::Task<void> GamingController::DelayInit() {
    co_await async::OwnedBy(Lifetime());
    co_await _board.DelayInit();
    _pageShowed = true;
}

void GamingController::RegisterTasks() {
    const ui::Handle<GamingController> self(*this);
    _taskSaveProgress = app::ScheduleTask::Create(
        _context.Bus, kSaveProgressTicks, true,
        [self] {
            if (GamingController* page = self.Get()) page->OnSaveTimer();
        },
        "SaveProgress");
    _taskGameTimer = app::ScheduleTask::Create(
        _context.Bus, kGameTimerTicks, true,
        [self] {
            if (GamingController* page = self.Get()) page->OnGameTimer();
        },
        "GameTimer");
}

void GamingController::AbortTasks() {
    _taskSaveProgress.Reset();
    _taskGameTimer.Reset();
}

void GamingController::RefreshItemTips() { _board.SetItemTipsCount(_playerModel.ItemTipsCountDisplay()); }

void GamingController::OnFillOne() {
    _gamingModel.SingleGamePaintAreas += 1;
    _progressDirty = true;
    _gamingModel.SinglePlayerIdleTimer = 0;
    _reports.FillOne();
}

void GamingController::OnSaveTimer() {
    if (!_progressDirty) return;
    _progressDirty = false;
    async::Spawn(GameProgressSave(true, true), "GamingController.SaveProgress");
}

void GamingController::OnGameTimer() {
    // The painting time goes on from the saved one, which may already stand at the largest value.
    for (std::int32_t* seconds :
         {&_gamingModel.RealGamePaintTime, &_gamingModel.SingleGamePaintTime, &_gamingModel.SinglePlayerIdleTimer})
        *seconds = app::SaturatingAdd(*seconds, 1);
}

void GamingController::OnApplicationPause(bool paused) {
    // Before the level is open there is no history to save.
    if (!paused || !_loadingCompleted) return;
    async::Spawn(GameProgressSave(true, false), "GamingController.PauseSave");
}

async::Task<void> GamingController::GameProgressSave(bool saveProgress, bool saveThumb) {
    app::MainBus& bus = _context.Bus;
    const std::weak_ptr<const void> life = Lifetime();
    const painting::OperationRecord& record = _board.operationRecord();
    if (saveThumb && record.GameProgress() > kThumbnailMinProgress) {
        try {
            const bool colored =
                _gamingModel.CurrentLevelData->LevelColor == level::LevelColorType::Color && record.GameComplete();
            painting::GamingAreasRenderer& renderer = _board.gamingAreasRenderer();
            renderer.DisableAnimation();
            const gfx::RenderTarget& thumbnail = _cloner->GetThumbnailTexture(colored);
            renderer.EnableAnimation();
            co_await _gamingSystem.UpdateThumbnail(thumbnail);
        } catch (const std::exception& error) {
            bus.SendEvent(app::ComEventShowToast{std::string(kSaveThumbnailFailed), 0});
            app::DebugLogger::LogError(std::string("thumbnail save failed: ") + error.what(), kLogTag);
        }
        // A page that has gone has saved on its way out.
        co_await async::OwnedBy(life);
    }
    if (saveProgress) co_await _gamingSystem.SaveLevelData(record);
}

void GamingController::GamingCompleteCheck() {
    // A page on its way out has saved the finished record; it does not turn to the result page any more.
    if (_pageHiding || !_board.operationRecord().GameComplete()) return;
    async::Spawn(Complete(), "GamingController.Complete");
}

async::Task<void> GamingController::Complete() {
    co_await async::OwnedBy(Lifetime());
    _reports.Completed();
    _pageHiding = true;
    co_await LevelGame(true);
    painting::RendererResultPainter painter(_board.gamingAreasRenderer(), *_cloner);
    _gamingSystem.CreateResultTexture(painter);
    co_await async::Delay(std::chrono::milliseconds(kResultDelayMs));
    // The result page covers this one, then lets it go.
    const ui::Handle<GamingController> self(*this);
    app::ComEventShowUI result{app::PageType::Result, {}};
    result.OnCompleted.emplace_back([self] {
        if (GamingController* page = self.Get()) page->GetNode().Destroy();
    });
    _context.Bus.SendEvent(result);
}

async::Task<void> GamingController::LevelGame(bool completed) {
    _appModel.InGaming = false;
    AbortTasks();
    const auto& save = _gamingModel.CurrentLevelData->LevelSave;
    _reports.LeaveOrIntoResult(_board.operationRecord().GameProgress(), save ? save->LevelRate : 0);
    std::vector<async::Task<void>> endings;
    endings.push_back(_board.gamingScroll().ResetForExit(completed));
    endings.push_back(GameProgressSave(true, true));
    co_await async::WhenAll(std::move(endings));
}

void GamingController::OnClickClose() {
    if (_pageHiding || !_loadingCompleted) return;
    _gamingSystem.HideGamingPage();
}

async::Task<void> GamingController::Hide(std::function<void()> /*callback*/) {
    ui::Node& page = GetNode();
    if (!page.ActiveSelf() || _pageHiding || !_pageShowed) co_return;
    co_await async::OwnedBy(Lifetime());
    _pageHiding = true;
    co_await LevelGame(false);
    _gamingModel.DataCleaning = true;
    co_await motion::SlideOut(_context.Tweens, page, _context.ReduceMotion());
    _gamingSystem.ClearLevelMemory(true);
    page.Destroy();
}

void GamingController::OnDestroy() { AbortTasks(); }

}  // namespace hp::screens
