#include "screens/loading/LoadingController.h"

#include <cstdint>
#include <functional>
#include <string>

#include "analytics/EventTracker.h"
#include "app/NativeUtil.h"
#include "content/ThumbnailItem.h"
#include "level/GamingRenderConfig.h"
#include "painting/PaintingBoard.h"
#include "platform/async/Lifetime.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Theme.h"
#include "screens/shell/Layout.h"
#include "screens/shell/Motion.h"
#include "screens/shell/SafeAreaController.h"
#include "screens/tile/LevelThumbnail.h"
#include "screens/tile/TilePlaceholder.h"

namespace hp::screens {

namespace theme = ui::theme;
using level::LevelLoadStatus;

namespace {

constexpr const char* kLogName = "LoadingController";

// The thumbnail stands where the painting page shows the picture, so that growing by the hand-over zoom
// at the default scale makes it the picture's size.
constexpr float kThumbSize = level::kLoadedRendererSize.x / LoadingController::kHandOverZoom;
constexpr float kBlockWidth = 560;
constexpr float kBlockGap = theme::Spacing(6);
constexpr float kProgressWidth = 360;
constexpr float kProgressHeight = 16;
constexpr float kLongTop = kProgressHeight + theme::Spacing(3);
constexpr float kLineHeight = 36;
constexpr float kFailedTitleHeight = 44;
constexpr float kFailedMessageTop = kFailedTitleHeight + theme::Spacing(1);
constexpr float kRetryTop = kFailedMessageTop + kLineHeight + theme::Spacing(4);
constexpr float kRetryWidth = 320;
constexpr float kBlockHeight = kRetryTop + kTextButtonHeight;

constexpr float kBlockFadeSeconds = 0.3f;
constexpr float kZoomSeconds = 0.25f;
constexpr float kThumbBackgroundFadeSeconds = 0.14f;
constexpr float kLoadingFadeSeconds = 0.15f;
constexpr float kBackgroundFadeDelay = 0.15f;
constexpr float kBackgroundFadeSeconds = 0.2f;
constexpr float kPageFadeDelay = 0.25f;
constexpr float kPageFadeSeconds = 0.2f;

tween::Tween<float> FadeImage(tween::TweenManager& tweens, ui::Image& image, float alpha, float seconds) {
    return tweens.To(ui::WeakRef(image), &ui::Graphic::Alpha, &ui::Graphic::SetAlpha, alpha, seconds);
}

// The parts of the page.

// The close button stands where the painting page's own will be.
ui::Button& BuildCloseButton(ui::Node& safe) {
    ui::Node& topBar = Band(safe, "TopBar", 0, painting::PaintingBoard::kTopBarHeight);
    ui::Button& close = IconButton(topBar, "ButtonClose", theme::icon::kBack, theme::kSurface);
    ui::Node& closeNode = close.GetNode();
    closeNode.SetAnchors({0, 0.5f}, {0, 0.5f});
    closeNode.Pivot = {0, 0.5f};
    closeNode.AnchoredPosition = {theme::Spacing(3), 0};
    return close;
}

struct ThumbPart {
    ui::Node& node;
    ui::Image& background;
    ui::Image& picture;
};

ThumbPart BuildThumb(ui::Node& view) {
    ui::Node& thumb = view.AddChild("Thumb");
    thumb.SizeDelta = {kThumbSize, kThumbSize};
    // The tiles' placeholder until the thumbnail covers it.
    ui::Node& backgroundNode = Stretched(thumb, "ThumbBackground");
    ui::Image& background = BuildPlaceholderCard(backgroundNode);
    background.SetRaycastTarget(false);
    BuildPlaceholderIcon(backgroundNode);
    auto& picture = Stretched(thumb, "LevelThumb").AddComponent<ui::Image>(gfx::Color{1, 1, 1, 0});
    picture.SetShape(ui::ImageShape::RoundedRect(theme::kRadiusCard));
    picture.SetRaycastTarget(false);
    return {thumb, background, picture};
}

struct LoadingBlockPart {
    ui::CanvasGroup& group;
    ui::CanvasGroup& progressGroup;
    ui::Node& fill;
    ui::CanvasGroup& longGroup;
};

// The progress bar and, under it, the hint that loading takes long.
LoadingBlockPart BuildLoadingBlock(ui::Node& status, ScreenContext& context) {
    ui::Node& loading = Stretched(status, "LoadingBlock");
    auto& group = loading.AddComponent<ui::CanvasGroup>();
    ui::Node& progress =
        Box(loading, "Progress", (kBlockWidth - kProgressWidth) / 2, 0, {kProgressWidth, kProgressHeight});
    auto& progressGroup = progress.AddComponent<ui::CanvasGroup>();
    Fill(progress, theme::kHairline).SetShape(ui::ImageShape::Circle());
    ui::Node& fill = Box(progress, "ProgressFill", 0, 0, {kProgressWidth, kProgressHeight});
    Fill(fill, theme::kAccent).SetShape(ui::ImageShape::Circle());
    ui::Node& longHint = Band(loading, "LoadingLong", kLongTop, kLineHeight);
    auto& longGroup = longHint.AddComponent<ui::CanvasGroup>();
    Label(longHint, context.Text("loading/long"), theme::kTextBody, theme::kTextSecondary, false,
          ui::TextAnchor::MiddleCenter);
    return {group, progressGroup, fill, longGroup};
}

struct FailedBlockPart {
    ui::CanvasGroup& group;
    ui::Button& retry;
};

// The title, the message and the retry button.
FailedBlockPart BuildFailedBlock(ui::Node& status, ScreenContext& context) {
    ui::Node& failed = Stretched(status, "Failed");
    auto& group = failed.AddComponent<ui::CanvasGroup>();
    Label(Band(failed, "FailedTitle", 0, kFailedTitleHeight), context.Text("loading/failedTitle"), theme::kTextSubtitle,
          theme::kText, true, ui::TextAnchor::MiddleCenter);
    Label(Band(failed, "FailedMessage", kFailedMessageTop, kLineHeight), context.Text("loading/failedMessage"),
          theme::kTextBody, theme::kTextSecondary, false, ui::TextAnchor::MiddleCenter);
    ui::Button& retry = TextButton(
        Box(failed, "ButtonRetry", (kBlockWidth - kRetryWidth) / 2, kRetryTop, {kRetryWidth, kTextButtonHeight}),
        context.Text("loading/retry"), theme::kAccent, theme::kOnAccent);
    return {group, retry};
}

}  // namespace

LoadingController::LoadingController(ui::Node& node, ScreenContext& context, const Parts& parts)
    : UIBaseController(node),
      canvasPage(parts.canvasPage),
      canvasLoading(parts.canvasLoading),
      canvasProgress(parts.canvasProgress),
      canvasFailed(parts.canvasFailed),
      canvasLoadingLong(parts.canvasLoadingLong),
      rectThumb(parts.rectThumb.Handle()),
      imageBackground(parts.imageBackground),
      imageThumbBackground(parts.imageThumbBackground),
      buttonClose(parts.buttonClose),
      buttonRetry(parts.buttonRetry),
      imageLevelThumb(parts.imageLevelThumb),
      imageProgress(parts.imageProgress.Handle()),
      _context(context),
      _gamingModel(context.Bus.GetModel<level::GamingModel>()),
      _gamingSystem(context.Bus.GetSystem<level::GamingSystem>()),
      _appModel(context.Bus.GetModel<app::AppModel>()),
      _stopwatchShowed(*context.Bus.Services().clock) {
    _progressWidth = parts.imageProgress.SizeDelta.x;
    parts.buttonClose.AddOnClick([this] { OnClickClose(); });
    parts.buttonRetry.AddOnClick([this] { OnClickRetry(); });
    async::Spawn(ShowThumb(), kLogName);
    ResetLoading(true);
    _stopwatchShowed.Start();
}

ui::Node& LoadingController::Build(ui::Node& parent, ScreenContext& context) {
    ui::Node& page = Stretched(parent, "Loading");
    auto& pageGroup = page.AddComponent<ui::CanvasGroup>();
    // Opaque, and it takes every touch: the home page neither shows through nor reacts.
    ui::Image& background = Fill(Stretched(page, "Background"), theme::kBackground);
    ui::Node& safe = Stretched(page, "SafeArea");
    safe.AddComponent<SafeAreaController>(context.Bus);
    ui::Button& close = BuildCloseButton(safe);

    ui::Node& view = Stretched(safe, "View");
    view.SetOffsetMin({0, painting::PaintingBoard::kBottomBarHeight});
    view.SetOffsetMax({0, -painting::PaintingBoard::kTopBarHeight});
    const ThumbPart thumb = BuildThumb(view);

    // Under the thumbnail: the progress with its hint, or in its place the failure block.
    ui::Node& status = view.AddChild("Status");
    status.Pivot = {0.5f, 1};
    status.SizeDelta = {kBlockWidth, kBlockHeight};
    status.AnchoredPosition = {0, -kThumbSize / 2 - kBlockGap};
    const LoadingBlockPart loading = BuildLoadingBlock(status, context);
    const FailedBlockPart failed = BuildFailedBlock(status, context);

    page.AddComponent<LoadingController>(context, Parts{.canvasPage = pageGroup,
                                                        .canvasLoading = loading.group,
                                                        .canvasProgress = loading.progressGroup,
                                                        .canvasFailed = failed.group,
                                                        .canvasLoadingLong = loading.longGroup,
                                                        .rectThumb = thumb.node,
                                                        .imageBackground = background,
                                                        .imageThumbBackground = thumb.background,
                                                        .buttonClose = close,
                                                        .buttonRetry = failed.retry,
                                                        .imageLevelThumb = thumb.picture,
                                                        .imageProgress = loading.fill});
    return page;
}

void LoadingController::Register(ui::PageResources& pages, ScreenContext& context) {
    pages.Register("UI/Loading",
                   [&context](ui::Node& parent) -> async::Task<ui::Node*> { co_return &Build(parent, context); });
}

void LoadingController::SetProgressCurrent(float value) {
    _progressCurrent = value;
    if (ui::Node* fill = imageProgress.Get()) fill->SizeDelta.x = _progressWidth * value / 100;
}

void LoadingController::Update(float frameSeconds) {
    const LevelLoadStatus status = _gamingModel.LoadStatus;
    // A painting page that could not open marks the level failed after the bar has stopped.
    if (_loadingError || (_loadingStop && status != LevelLoadStatus::FileFailed)) return;
    _loadingTimer += frameSeconds;
    if (_gamingModel.LocalFile) {
        _progressSpeed += kLocalAcceleration;
    } else {
        _progressSpeed = _progressCurrent < kSlowDownAt ? kStartSpeed : kCeiling - _progressCurrent;
    }
    const float step = _progressSpeed * frameSeconds;
    if (_progressCurrent <= 100 - step) {
        SetProgressCurrent(_progressCurrent + step);
    } else {
        SetProgressCurrent(100);
        if (status == LevelLoadStatus::Completed) {
            _loadingStop = true;
            const ui::Handle<LoadingController> self(*this);
            _gamingSystem.ShowGamingPage([self] {
                if (LoadingController* page = self.Get()) page->StartHideInGame();
            });
        }
    }
    if (!_loadingLongTime && _loadingTimer > kLongLoadingSeconds) {
        _loadingLongTime = true;
        if (ui::CanvasGroup* hint = canvasLoadingLong.Get()) motion::Fade(_context.Tweens, *hint, 1, kBlockFadeSeconds);
    }
    if (status == LevelLoadStatus::DownloadFailed || status == LevelLoadStatus::FileFailed) ShowFailedBlock();
}

void LoadingController::ShowFailedBlock() {
    _loadingError = true;
    FadeBlocks(0, 1, kBlockFadeSeconds);
    SetFailedBlockLive(true);
    analytics::EventTracker::StartGamingFailed(_gamingModel.LevelUuid(), "network error",
                                               app::NativeUtil::GetNetworkType(_context.Bus.Services().native));
}

void LoadingController::SetFailedBlockLive(bool live) {
    if (ui::CanvasGroup* failed = canvasFailed.Get()) {
        failed->SetInteractable(live);
        failed->SetBlocksRaycasts(live);
    }
}

void LoadingController::FadeBlocks(float loadingAlpha, float failedAlpha, float seconds) {
    _loadingFade.Kill();
    _failedFade.Kill();
    tween::TweenManager& tweens = _context.Tweens;
    if (ui::CanvasGroup* loading = canvasLoading.Get())
        _loadingFade = motion::Fade(tweens, *loading, loadingAlpha, seconds);
    if (ui::CanvasGroup* failed = canvasFailed.Get()) _failedFade = motion::Fade(tweens, *failed, failedAlpha, seconds);
}

void LoadingController::ResetLoading(bool immediate) {
    const bool local = _gamingModel.LocalFile;
    _progressSpeed = kStartSpeed;
    SetProgressCurrent(local ? 100 : 0);
    _loadingStop = false;
    _loadingError = false;
    // The hint belongs to the attempt that took long: a retry starts its count again.
    _loadingLongTime = false;
    if (ui::CanvasGroup* hint = canvasLoadingLong.Get()) hint->SetAlpha(0);
    _loadingTimer = 0;
    SetFailedBlockLive(false);
    if (immediate) {
        _loadingFade.Kill();
        _failedFade.Kill();
        if (ui::CanvasGroup* loading = canvasLoading.Get()) loading->SetAlpha(1);
        if (ui::CanvasGroup* failed = canvasFailed.Get()) failed->SetAlpha(0);
        if (ui::CanvasGroup* progress = canvasProgress.Get()) progress->SetAlpha(local ? 0 : 1);
    } else {
        FadeBlocks(1, 0, kBlockFadeSeconds);
    }
}

async::Task<void> LoadingController::ShowThumb() {
    const std::shared_ptr<level::LevelData> level = _gamingModel.CurrentLevelData;
    if (!level) co_return;
    co_await async::OwnedBy(Lifetime());
    ShowLevelThumbnail(imageLevelThumb, co_await LeaseLevelThumbnail(*level, _thumbnail));
}

async::Task<void> LoadingController::Show(Callbacks callback) {
    ui::Node& page = GetNode();
    if (page.ActiveSelf()) co_return;
    co_await async::OwnedBy(Lifetime());
    co_await motion::SlideIn(_context.Tweens, page, _context.ReduceMotion());
    _showPageCompleted = true;
    if (!callback.empty() && callback.front()) callback.front()();
    analytics::EventTracker::ShowLoading();
    _pageShowed = true;
}

async::Task<void> LoadingController::Hide(std::function<void()> callback) {
    ui::Node& page = GetNode();
    if (!page.ActiveSelf() || _pageHiding || !_pageShowed) co_return;
    co_await async::OwnedBy(Lifetime());
    _pageHiding = true;
    co_await motion::SlideOut(_context.Tweens, page, _context.ReduceMotion());
    if (callback) callback();
    GetNode().Destroy();
}

void LoadingController::OnClickClose() {
    ui::Button* close = buttonClose.Get();
    if (!close || !close->Interactable()) return;
    // Until the page is in place it could not slide out, and the load would stop under a page that stays.
    if (!_pageShowed || _pageHiding) return;
    if (!_gamingModel.Cancelable && !_loadingError) return;
    _loadingStop = true;
    _gamingSystem.AbortLoad();
    async::Spawn(Hide(nullptr), kLogName);
}

void LoadingController::OnClickRetry() {
    ResetLoading(false);
    _gamingSystem.OnRetryLoading();
}

void LoadingController::StartHideInGame() {
    async::Spawn(HideInGame(), kLogName);
    _stopwatchShowed.Stop();
    analytics::EventTracker::LoadedLevel(static_cast<std::int32_t>(_stopwatchShowed.ElapsedMilliseconds()),
                                         _gamingModel.LevelUuid());
}

async::Task<void> LoadingController::HideInGame() {
    if (!GetNode().ActiveSelf()) co_return;
    co_await async::OwnedBy(Lifetime());
    // Made in its own statement: GCC 12 destroys a capturing lambda built inside a co_await twice.
    std::function<bool()> shown = [this] { return _showPageCompleted; };
    co_await async::WaitUntil(std::move(shown));
    ui::Node* thumb = rectThumb.Get();
    ui::Image* thumbBackground = imageThumbBackground.Get();
    ui::CanvasGroup* loading = canvasLoading.Get();
    ui::Image* background = imageBackground.Get();
    ui::CanvasGroup* page = canvasPage.Get();
    if (!thumb || !thumbBackground || !loading || !background || !page) co_return;
    // A close or a hide asked for during the hand-over finds the page going already.
    _pageHiding = true;
    if (ui::Button* close = buttonClose.Get()) close->SetInteractable(false);
    _loadingFade.Kill();
    tween::TweenManager& tweens = _context.Tweens;
    // The thumbnail grows into the picture as the painting page shows it, between the same bars.
    const gfx::Vector2 view = thumb->Parent() ? thumb->Parent()->Size() : gfx::Vector2{};
    const float zoom =
        painting::PaintingBoard::DefaultScale(_appModel.GamingScaleDefault, level::kLoadedRendererSize, view) *
        kHandOverZoom;
    // Reduced motion skips the zoom: the thumbnail takes the picture's size at once and the fades remain.
    const float zoomSeconds = _context.ReduceMotion() ? 0.0f : kZoomSeconds;
    if (zoomSeconds == 0) thumb->LocalScale = {zoom, zoom};
    auto handOver = tweens.CreateSequence()
                        .Append(motion::ScaleTo(tweens, *thumb, zoom, zoomSeconds).SetEase(tween::Ease::InOutQuad))
                        .Join(FadeImage(tweens, *thumbBackground, 0, kThumbBackgroundFadeSeconds))
                        .Join(motion::Fade(tweens, *loading, 0, kLoadingFadeSeconds))
                        .Insert(kBackgroundFadeDelay, FadeImage(tweens, *background, 0, kBackgroundFadeSeconds))
                        .Insert(kPageFadeDelay, motion::Fade(tweens, *page, 0, kPageFadeSeconds));
    co_await motion::Finished(handOver);
    _gamingSystem.SendHideMainPage();
    if (_gamingSystem.GamingDelayInit) _gamingSystem.GamingDelayInit();
    GetNode().Destroy();
}

void LoadingController::OnDestroy() { _thumbnail.Reset(); }

}  // namespace hp::screens
