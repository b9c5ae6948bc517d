#include "screens/result/ResultController.h"

#include <chrono>
#include <utility>
#include <vector>

#include "analytics/ActivityEvents.h"
#include "analytics/EventTracker.h"
#include "app/AppUtilTextures.h"
#include "app/BusEvents.h"
#include "app/DebugLogger.h"
#include "content/ThumbnailItem.h"
#include "level/CanvasSpace.h"
#include "painting/GameViewAreaRendererException.h"
#include "painting/RegionMaterials.h"
#include "painting/RendererResultPainter.h"
#include "platform/Assert.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/ui/Node.h"
#include "screens/result/ReplayPacer.h"
#include "screens/result/ResultTexts.h"
#include "screens/shell/Layout.h"
#include "screens/shell/Motion.h"

namespace hp::screens {

namespace {

constexpr const char* kLogName = "ResultController";
// The actions before the picture is ready: as faint as a disabled control.
constexpr float kActionsDimmed = 0.4f;
// Replay time is counted in the milliseconds of the region delay, so nearly every replay that paints at
// all counts as watched; only one stopped at once does not.
constexpr float kWatchedReplayTime = 1.5f;

// The texture of a target that someone else owns and releases; the page lets go of it first.
std::shared_ptr<const gfx::Texture> Borrowed(const gfx::RenderTarget& target) {
    return std::shared_ptr<const gfx::Texture>(std::shared_ptr<const void>(), &target.ColorTexture());
}

}  // namespace

ResultController::ResultController(ui::Node& node, ScreenContext& context, ResultLayout& layout_)
    : UIBaseController(node),
      layout(layout_),
      _context(context),
      _gamingModel(context.Bus.GetModel<level::GamingModel>()),
      _configModel(context.Bus.GetModel<app::ConfigModel>()),
      _gamingSystem(context.Bus.GetSystem<level::GamingSystem>()) {
    layout.buttonClose->AddOnClick([this] { OnClickClose(); });
    layout.buttonReplay->AddOnClick([this] { OnClickReplay(); });
    layout.remove.button->AddOnClick([this] { OnClickDelete(); });
    layout.share.button->AddOnClick([this] { OnClickShare(); });
    layout.save.button->AddOnClick([this] { OnClickSave(); });
    layout.restart.button->AddOnClick([this] { OnClickRestart(); });
    SetPlaybackIsPlaying(false);
    SetActionsReady(false);
}

ResultController::~ResultController() = default;

ui::Node& ResultController::Build(ui::Node& parent, ScreenContext& context) {
    ui::Node& page = Stretched(parent, "Result");
    ResultLayout& layout = ResultLayout::Build(page, context);
    page.AddComponent<ResultController>(context, layout);
    return page;
}

void ResultController::Register(ui::PageResources& pages, ScreenContext& context) {
    pages.Register("UI/Result",
                   [&context](ui::Node& parent) -> async::Task<ui::Node*> { co_return &Build(parent, context); });
}

void ResultController::SetPlaybackIsPlaying(bool playing) {
    _playbackIsPlaying = playing;
    if (layout.iconPlaying) layout.iconPlaying->SetActive(playing);
    if (layout.iconStop) layout.iconStop->SetActive(!playing);
}

void ResultController::SetActionsReady(bool ready) {
    layout.groupActions->SetInteractable(ready);
    layout.groupActions->SetAlpha(ready ? 1 : kActionsDimmed);
}

async::Task<void> ResultController::Show(Callbacks callback) {
    ui::Node& page = GetNode();
    if (page.ActiveSelf()) co_return;
    co_await async::OwnedBy(Lifetime());
    async::Spawn(TryShowResult(), kLogName);
    co_await motion::SlideIn(_context.Tweens, page, _context.ReduceMotion());
    if (!callback.empty() && callback[0]) callback[0]();
    if (callback.size() > 1) _actionHide = std::move(callback[1]);
    _pageShowed = true;
}

async::Task<void> ResultController::Hide(std::function<void()> callback) {
    ui::Node& page = GetNode();
    if (!page.ActiveSelf() || _pageHiding || !_pageShowed) co_return;
    co_await async::OwnedBy(Lifetime());
    _pageHiding = true;
    co_await motion::SlideOut(_context.Tweens, page, _context.ReduceMotion());
    if (_actionHide) _actionHide();
    DetachLevelPictures();
    layout.imageFinished->SetTexture(nullptr);
    _gamingSystem.ClearLevelResult();
    if (callback) callback();
    GetNode().Destroy();
}

async::Task<void> ResultController::TryShowResult() {
    co_await async::OwnedBy(Lifetime());
    auto shown = [this] { return _pageShowed; };
    if (_gamingModel.LoadStatus == level::LevelLoadStatus::Completed) {
        ShowInfo();
        ShowResultTexture(true);
        co_await async::WaitUntil(shown);
        co_await InitPlayback(false);
        co_return;
    }
    ShowThumb();
    co_await async::NextFrame();
    // The load starts once the page has slid in (its show callback), so it is waited for after that.
    auto settled = [this] { return _pageShowed && _gamingModel.LoadStatus != level::LevelLoadStatus::Loading; };
    co_await async::WaitUntil(settled);
    if (_gamingModel.LoadStatus != level::LevelLoadStatus::Completed) {
        app::DebugLogger::LogWarning("the level did not load; the page keeps its thumbnail", kLogName);
        co_return;
    }
    ShowInfo();
    ShowResultTexture(false);
    co_await InitPlayback(true);
}

void ResultController::ShowThumb() {
    const std::shared_ptr<level::LevelData>& level = _gamingModel.CurrentLevelData;
    if (!level || _thumbnail) return;
    _thumbnail = transfer::ThumbnailItem::Lease(level->Thumbnail());
    if (_thumbnail) async::Spawn(LoadThumbnail(_thumbnail.Item()), kLogName);
}

async::Task<void> ResultController::LoadThumbnail(std::shared_ptr<transfer::ThumbnailItem> item) {
    co_await async::OwnedBy(Lifetime());
    // The task is made in its own statement: its default arguments must not be built inside the co_await.
    auto load = item->GetTexture2D();
    std::shared_ptr<gfx::RenderTarget> picture = co_await std::move(load);
    if (!picture || _resultShown) co_return;
    _thumbnailPicture = std::move(picture);
    layout.imageFinished->SetTexture(
        std::shared_ptr<const gfx::Texture>(_thumbnailPicture, &_thumbnailPicture->ColorTexture()));
}

void ResultController::ShowResultTexture(bool includeResultTexture) {
    if (includeResultTexture && _gamingModel.TextureResult) {
        layout.imageFinished->SetTexture(Borrowed(*_gamingModel.TextureResult));
        _resultShown = true;
    }
    if (layout.imageOutline)
        layout.imageOutline->SetTexture(_gamingModel.TextureOutline ? &_gamingModel.TextureOutline->ColorTexture()
                                                                    : nullptr);
}

void ResultController::ShowInfo() {
    layout.textAreaCount->SetText(PiecesText(_context.Text("result/piecesNumber"), _gamingModel.LevelAreas.Size()));
}

async::Task<void> ResultController::InitPlayback(bool needCreateResult) {
    co_await async::OwnedBy(Lifetime());
    auto normal = painting::MakeRegionMaterial(false);
    auto textured = painting::MakeRegionMaterial(true);
    if (!normal || !textured) {
        app::DebugLogger::LogError("the region shaders did not compile; no replay", kLogName);
        co_return;
    }
    level::GamingModel& model = _gamingModel;
    auto& renderer = layout.regions->AddComponent<painting::GamingAreasRenderer>(std::move(*normal),
                                                                                 std::move(*textured), &_configModel);
    gamingAreasRenderer = ui::Handle<painting::GamingAreasRenderer>(renderer);
    gfx::Texture* colored = model.TextureColored ? &model.TextureColored->ColorTexture() : nullptr;
    try {
        co_await renderer.Init(model.LevelAreas, model.GamingRenderConfig, ResultLayout::kRenderSize,
                               model.TextureStencil.get(), colored, _configModel.GetCurrentHighlightTexture(),
                               model.LevelStencils);
    } catch (const painting::GameViewAreaRendererException& failure) {
        app::DebugLogger::LogError(std::string("the replay renderer did not start: ") + failure.what(), kLogName);
        co_return;
    }
    if (needCreateResult) {
        _cloner = painting::GameResultCloner::Create();
        if (!_cloner || !model.TextureStencil || !model.TextureOutline) {
            app::DebugLogger::LogError("the finished picture cannot be rendered", kLogName);
            co_return;
        }
        _cloner->Init(model.GamingRenderConfig, ResultLayout::kRenderSize, model.TextureStencil.get(), colored,
                      &model.TextureOutline->ColorTexture(), renderer.mesh());
        painting::RendererResultPainter painter(renderer, *_cloner);
        _gamingSystem.CreateResultTexture(painter);
        co_await async::NextFrame();
        ShowResultTexture(true);
    }
    _resultLoadCompleted = true;
    SetActionsReady(true);
    // With reduced motion the finished picture stays; the replay button still plays it on request.
    if (!_context.ReduceMotion()) async::Spawn(StartPlayback(FrameMilliseconds()), kLogName);
}

async::Task<void> ResultController::StartPlayback(std::int32_t deltaTime) {
    co_await async::OwnedBy(Lifetime());
    painting::GamingAreasRenderer* renderer = gamingAreasRenderer.Get();
    if (!renderer) co_return;
    const std::uint32_t generation = ++_playbackGeneration;
    SetPlaybackIsPlaying(true);
    renderer->ResetFillArea();
    co_await FadeFinished(0);

    const std::shared_ptr<level::LevelData>& level = _gamingModel.CurrentLevelData;
    std::vector<std::int32_t> order;
    if (level && level->LevelSave && level->LevelSave->LevelPlaybackIndex)
        order = *level->LevelSave->LevelPlaybackIndex;
    ReplayPacer pacer(order.size(), deltaTime);
    const gfx::Vector2 stencilSize = _gamingModel.GamingRenderConfig.stencilTextureSize;
    for (std::int32_t index : order) {
        if (_playbackForceStop) co_return;
        if (!_playbackIsPlaying || generation != _playbackGeneration) break;
        renderer = gamingAreasRenderer.Get();
        if (!renderer) co_return;
        if (auto* area = _gamingModel.LevelAreas.Find(index)) {
            const level::LevelAreaSource& source = (*area)->Source;
            const gfx::Vector3 from = level::CanvasSpace::StencilToRenderer({source.NumberX, source.NumberY},
                                                                            stencilSize, ResultLayout::kRenderSize);
            renderer->FillArea(**area, true, {from.x, from.y}, {source.NumberX, source.NumberY + 1});
        }
        if (pacer.Painted()) {
            co_await async::Delay(std::chrono::milliseconds(1));
        }
    }
    if (_playbackForceStop) co_return;

    if (pacer.ReplayTime() > kWatchedReplayTime) {
        _context.Bus.SendEvent(analytics::ComEventReplayWatched{pacer.ReplayTime(), pacer.Progress()});
    }
    // A newer replay has taken over the picture and the button.
    if (generation != _playbackGeneration) co_return;
    co_await FadeFinished(1);
    if (generation != _playbackGeneration) co_return;
    SetPlaybackIsPlaying(false);
}

async::Task<void> ResultController::FadeFinished(float alpha) {
    _finishedFade.Kill();
    tween::TweenManager& tweens = _context.Tweens;
    _finishedFade = tweens.CreateSequence().Append(motion::Fade(tweens, *layout.groupFinished, alpha, kFadeSeconds));
    co_await motion::Finished(_finishedFade);
}

void ResultController::OnClickReplay() {
    if (!_resultLoadCompleted) return;
    if (_playbackIsPlaying) {
        SetPlaybackIsPlaying(false);
        return;
    }
    async::Spawn(StartPlayback(FrameMilliseconds()), kLogName);
}

bool ResultController::CheckResultTexture() {
    if (_gamingModel.TextureResult) return true;
    ShowToast(kNotReadyToast);
    return false;
}

void ResultController::OnClickSave() {
    if (!_resultLoadCompleted || _imageSaving || !CheckResultTexture()) return;
    native::PhotoSaver* saver = _context.Bus.Services().native.photoSaver;
    HP_ASSERT(saver != nullptr, "the game's native services need a photo saver for the result page");
    std::vector<std::uint8_t> jpeg = app::AppUtil::RTToJPG(*_gamingModel.TextureResult, kJpegQuality);
    if (jpeg.empty()) {
        ShowToast(_context.Text("toast/saveFailed"));
        return;
    }
    const ui::Handle<ResultController> self(*this);
    _imageSaving = true;
    saver->Save(_configModel.SaveImageFolderName(), PictureFileName(_context.Bus.Services().clock->LocalNow()),
                std::move(jpeg), [self](bool success, const std::string& path) {
                    if (ResultController* page = self.Get()) page->SavingCallback(success, path);
                });
    OnShareOrSave();
    analytics::EventTracker::ResultClickDownload(_gamingModel.LevelUuid(), OpenedFrom());
}

void ResultController::SavingCallback(bool success, const std::string& path) {
    _imageSaving = false;
    if (success) app::DebugLogger::Log("picture saved to " + path, kLogName);
    ShowToast(_context.Text(success ? "toast/saveSuccessful" : "toast/saveFailed"));
}

void ResultController::OnClickShare() {
    if (!_resultLoadCompleted || _imageSharing || !CheckResultTexture()) return;
    native::ShareSheet* sheet = _context.Bus.Services().native.shareSheet;
    HP_ASSERT(sheet != nullptr, "the game's native services need a share sheet for the result page");
    std::vector<std::uint8_t> jpeg = app::AppUtil::RTToJPG(*_gamingModel.TextureResult, kJpegQuality);
    if (jpeg.empty()) {
        app::DebugLogger::LogError("the finished picture could not be encoded for sharing", kLogName);
        return;
    }
    const ui::Handle<ResultController> self(*this);
    _imageSharing = true;
    sheet->Share(_configModel.SaveImageFolderName(), PictureFileName(_context.Bus.Services().clock->LocalNow()),
                 std::move(jpeg), [self](const std::string& code) {
                     if (ResultController* page = self.Get()) page->SharingCallback(code);
                 });
    OnShareOrSave();
    analytics::EventTracker::ResultClickShare(_gamingModel.LevelUuid(), OpenedFrom());
}

void ResultController::SharingCallback(const std::string& shareResult) {
    _imageSharing = false;
    if (shareResult == native::kShareResultShared) ShowToast(_context.Text("toast/shareSuccessful"));
}

void ResultController::OnShareOrSave() {
    _context.Bus.SendEvent(analytics::ComEventResultSharedOrSaved{});
}

void ResultController::OnClickRestart() {
    if (!_resultLoadCompleted) return;
    const ui::Handle<ResultController> self(*this);
    auto confirmed = [self, &gaming = _gamingSystem] {
        gaming.RestartLevel([self] {
            if (ResultController* page = self.Get()) async::Spawn(page->Hide(nullptr), kLogName);
        });
    };
    _context.Bus.SendEvent(app::ComEventShowUI{app::PageType::RestartConfirm, {std::move(confirmed)}});
}

void ResultController::OnClickDelete() {
    if (!_resultLoadCompleted) return;
    const ui::Handle<ResultController> self(*this);
    auto confirmed = [self, &gaming = _gamingSystem] {
        if (ResultController* page = self.Get()) page->DetachLevelPictures();
        gaming.DeleteLevel([self] {
            if (ResultController* page = self.Get()) page->OnClickClose();
        });
    };
    _context.Bus.SendEvent(app::ComEventShowUI{app::PageType::DeleteConfirm, {std::move(confirmed)}});
}

void ResultController::DetachLevelPictures() {
    SetPlaybackIsPlaying(false);
    _playbackForceStop = true;
    _finishedFade.Kill();
    layout.groupFinished->SetAlpha(1);
    layout.replayCanvas->SetActive(false);
}

void ResultController::OnClickClose() {
    // Before the page is fully in there is nothing to hide yet; the close would leave it on screen.
    if (!_pageShowed || _pageHiding || _closing) return;
    _closing = true;
    async::Spawn(Close(), kLogName);
}

async::Task<void> ResultController::Close() {
    co_await async::OwnedBy(Lifetime());
    SetPlaybackIsPlaying(false);
    _playbackForceStop = true;
    co_await async::NextFrame();
    _context.Bus.SendEvent(app::ComEventShowMainPage{});
    _gamingModel.DataCleaning = true;
    auto clear = [&gaming = _gamingSystem] { gaming.ClearLevelMemory(true); };
    async::Spawn(Hide(std::move(clear)), kLogName);
    const std::shared_ptr<level::LevelData>& level = _gamingModel.CurrentLevelData;
    analytics::EventTracker::ResultClickBack(_gamingModel.LevelUuid(),
                                             level ? level->LevelAllCategories.value_or("") : std::string());
}

void ResultController::ShowToast(std::string message) {
    _context.Bus.SendEvent(app::ComEventShowToast{std::move(message), 0});
}

std::int32_t ResultController::FrameMilliseconds() const {
    return static_cast<std::int32_t>(_context.Bus.Services().clock->FrameDelta() * 1000);
}

std::string_view ResultController::OpenedFrom() const { return level::ShowInPageName(_gamingModel.OpenFromPage); }

}  // namespace hp::screens
