#include "screens/splash/SplashController.h"

#include <utility>

#include "app/DebugLogger.h"
#include "platform/app/SceneManager.h"
#include "platform/async/Lifetime.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "screens/shell/Layout.h"
#include "screens/shell/Motion.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

SplashController* instance = nullptr;

constexpr const char* kLogName = "SplashController";

// The column, from its top: the mark with the indicator's halo around it, the name and the tagline, then
// the slot that the indicator's caption and the failure panel share.
constexpr float kColumnWidth = 560;
constexpr float kHaloSize = 224;
constexpr float kLogoSize = 160;
constexpr float kLogoGlyph = 2 * theme::kIconBar;
constexpr float kNameTop = kHaloSize + theme::Spacing(4);
constexpr float kNameHeight = 56;
constexpr float kTaglineTop = kNameTop + kNameHeight + theme::Spacing(1);
constexpr float kTaglineHeight = 36;
constexpr float kSlotTop = kTaglineTop + kTaglineHeight + theme::Spacing(8);
constexpr float kFailedTitleHeight = 44;
constexpr float kFailedMessageTop = kSlotTop + kFailedTitleHeight + theme::Spacing(1);
constexpr float kFailedMessageHeight = 40;
constexpr float kRetryTop = kFailedMessageTop + kFailedMessageHeight + theme::Spacing(4);
constexpr float kRetryWidth = 320;
constexpr float kColumnHeight = kRetryTop + kTextButtonHeight;
// The mark and the name sit a little above the middle of the screen, the slot below it.
constexpr float kBrandLift = 80;
constexpr float kColumnY = kBrandLift - (kColumnHeight / 2 - (kNameTop + kNameHeight) / 2);
constexpr gfx::Color kHaloColor = theme::Hex(0xFF9B7E, 0.16f);

constexpr float kIndicatorFadeSeconds = 0.8f;
constexpr float kPulseSeconds = 0.8f;
constexpr float kPanelFadeSeconds = 0.4f;
constexpr int kFramesBeforeHiding = 10;
constexpr float kBackgroundFadeSeconds = 1.0f;
constexpr float kBackgroundHalfAlpha = 0.5f;
constexpr float kPauseBeforeFadeOutSeconds = 0.2f;
constexpr float kFadeOutSeconds = 0.4f;

// A square centred across the column, `top` below its top.
ui::Node& Centered(ui::Node& parent, std::string name, float top, float size) {
    return Box(parent, std::move(name), (kColumnWidth - size) / 2, top, {size, size});
}

}  // namespace

SplashController::SplashController(std::string productName, const i18n::Localization& localization, int mainScene)
    : SceneObject("SplashController"), _mainScene(mainScene) {
    Build(productName, localization);
}

SplashController::~SplashController() {
    if (instance == this) instance = nullptr;
}

SplashController* SplashController::Instance() { return instance; }

void SplashController::Build(const std::string& productName, const i18n::Localization& localization) {
    _view = std::make_unique<ui::Node>("Splash");
    ui::Node& root = *_view;
    root.Stretch();
    _viewNode = root.Handle();
    mainCanvasGroup = ui::Handle<ui::CanvasGroup>(root.AddComponent<ui::CanvasGroup>());
    // The background takes every touch, so nothing under the splash reacts while it is up.
    imageBG = ui::Handle<ui::Image>(Fill(Stretched(root, "Background"), theme::kBackground));

    ui::Node& column = root.AddChild("Column");
    column.SizeDelta = {kColumnWidth, kColumnHeight};
    column.AnchoredPosition = {0, kColumnY};

    // Drawn first, so that the halo lies behind the mark.
    ui::Node& loading = Stretched(column, "Loading");
    loadingCanvasGroup = ui::Handle<ui::CanvasGroup>(loading.AddComponent<ui::CanvasGroup>(0.0f));
    ui::Node& halo = Centered(loading, "ImageLoading", 0, kHaloSize);
    imageLoading = ui::Handle<ui::CanvasGroup>(halo.AddComponent<ui::CanvasGroup>());
    Fill(halo, kHaloColor).SetShape(ui::ImageShape::Circle());
    halo.GetComponent<ui::Image>()->SetRaycastTarget(false);
    Label(Band(loading, "LoadingText", kSlotTop, kTaglineHeight), localization.GetTranslation("splash/loading"),
          theme::kTextBody, theme::kTextSecondary, false, ui::TextAnchor::MiddleCenter);

    ui::Node& logo = Centered(column, "Logo", (kHaloSize - kLogoSize) / 2, kLogoSize);
    Fill(logo, theme::kAccent).SetShape(ui::ImageShape::Circle());
    logo.GetComponent<ui::Image>()->SetRaycastTarget(false);
    Icon(Stretched(logo, "Icon"), theme::icon::kLibrary, kLogoGlyph, theme::kOnAccent);
    Label(Band(column, "ProductName", kNameTop, kNameHeight), productName, theme::kTextHeadline, theme::kText, true,
          ui::TextAnchor::MiddleCenter);
    Label(Band(column, "Tagline", kTaglineTop, kTaglineHeight), localization.GetTranslation("splash/tagline"),
          theme::kTextBody, theme::kTextSecondary, false, ui::TextAnchor::MiddleCenter);

    ui::Node& failed = Stretched(column, "Failed");
    failedCanvasGroup = ui::Handle<ui::CanvasGroup>(failed.AddComponent<ui::CanvasGroup>(0.0f));
    Label(Band(failed, "FailedTitle", kSlotTop, kFailedTitleHeight), localization.GetTranslation("splash/failedTitle"),
          theme::kTextSubtitle, theme::kText, true, ui::TextAnchor::MiddleCenter);
    Label(Band(failed, "FailedMessage", kFailedMessageTop, kFailedMessageHeight),
          localization.GetTranslation("splash/failedMessage"), theme::kTextBody, theme::kTextSecondary, false,
          ui::TextAnchor::MiddleCenter);
    ui::Button& retry = TextButton(
        Box(failed, "ButtonRetry", (kColumnWidth - kRetryWidth) / 2, kRetryTop, {kRetryWidth, kTextButtonHeight}),
        localization.GetTranslation("splash/retry"), theme::kAccent, theme::kOnAccent);
    retry.AddOnClick([this] { OnClickRetry(); });
    retry.SetInteractable(false);
    buttonRetry = ui::Handle<ui::Button>(retry);
}

void SplashController::OnCreate() {
    instance = this;
    DontDestroyOnLoad();
}

void SplashController::Start() {
    // The splash has no intro animation of its own.
    SplashTask.Complete(true);
    async::Spawn(ShowLoading(), kLogName);
    Scenes().LoadScene(_mainScene);
}

void SplashController::Update(float frameSeconds) { _tweens.Tick(frameSeconds); }

void SplashController::OnDestroy() {
    if (instance == this) instance = nullptr;
    if (ui::Node* view = _viewNode.Get()) view->Destroy();
}

void SplashController::Attach(ui::UiHost& ui, const ui::CanvasScaler& scaler) {
    if (!_view) return;
    ui::Canvas& canvas = ui.AddCanvas("SplashCanvas", kSortOrder);
    canvas.Scaler() = scaler;
    canvas.Root().AddChild(std::move(_view));
}

void SplashController::HideSplash() {
    if (_loadCompleted) return;
    _loadCompleted = true;
    async::Spawn(HideAsync(), kLogName);
}

async::Task<void> SplashController::HideAsync() {
    co_await async::OwnedBy(_lifetime);
    co_await SplashTask;
    co_await async::Frames(kFramesBeforeHiding);
    // The home page shows through the half-faded background before the whole splash goes.
    auto hide = _tweens.CreateSequence();
    if (ui::Image* background = imageBG.Get())
        hide.Append(_tweens.To(ui::WeakRef(*background), &ui::Graphic::Alpha, &ui::Graphic::SetAlpha,
                               kBackgroundHalfAlpha, kBackgroundFadeSeconds));
    hide.AppendInterval(kPauseBeforeFadeOutSeconds).AppendCallback([this] { StopLoadingSequence(); });
    if (ui::CanvasGroup* group = mainCanvasGroup.Get()) hide.Append(motion::Fade(_tweens, *group, 0, kFadeOutSeconds));
    hide.OnComplete([this] { Destroy(); });
}

void SplashController::ShowFailed(std::function<void()> retryAction) {
    _loadFailed = true;
    _retryAction = std::move(retryAction);
    StopLoadingSequence();
    if (ui::Button* retry = buttonRetry.Get()) retry->SetInteractable(true);
    // The panel follows once the indicator has gone, unless a retry has been tapped meanwhile.
    FadeGroup(_loadingFade, loadingCanvasGroup, 0, kPanelFadeSeconds).OnComplete([this] {
        if (_loadFailed) FadeGroup(_failedFade, failedCanvasGroup, 1, kPanelFadeSeconds);
    });
}

async::Task<void> SplashController::ShowLoading() {
    co_await async::OwnedBy(_lifetime);
    const std::uint64_t round = ++_loadingRound;
    co_await async::Delay(kIndicatorDelay);
    if (!StillLoading(round)) co_return;
    FadeGroup(_loadingFade, loadingCanvasGroup, 1, kIndicatorFadeSeconds).OnComplete([this, round] {
        if (StillLoading(round)) StartLoadingSequence();
    });
}

bool SplashController::StillLoading(std::uint64_t round) const {
    return !_loadCompleted && !_loadFailed && round == _loadingRound;
}

void SplashController::StartLoadingSequence() {
    ui::CanvasGroup* indicator = imageLoading.Get();
    if (!indicator) return;
    StopLoadingSequence();
    _loadingSequence = _tweens.CreateSequence()
                           .Append(motion::Fade(_tweens, *indicator, 0, kPulseSeconds).SetEase(tween::Ease::InOutQuad))
                           .Append(motion::Fade(_tweens, *indicator, 1, kPulseSeconds).SetEase(tween::Ease::InOutQuad))
                           .SetLoops(tween::kEndless);
}

void SplashController::OnClickRetry() {
    _loadFailed = false;
    // The action runs last: a retry that fails at once shows the panel again over this one's fade.
    if (ui::Button* retry = buttonRetry.Get()) retry->SetInteractable(false);
    FadeGroup(_failedFade, failedCanvasGroup, 0, kPanelFadeSeconds);
    async::Spawn(ShowLoading(), kLogName);
    if (_retryAction) {
        _retryAction();
    } else {
        app::DebugLogger::LogWarning("retry without an action to run", kLogName);
    }
}

tween::Tween<float> SplashController::FadeGroup(tween::Tween<float>& running, const ui::Handle<ui::CanvasGroup>& group,
                                                float alpha, float seconds) {
    running.Kill();
    ui::CanvasGroup* target = group.Get();
    if (!target) return {};
    running = motion::Fade(_tweens, *target, alpha, seconds);
    return running;
}

void SplashController::StopLoadingSequence() {
    _loadingSequence.Kill();
    // The indicator comes back whole the next time it shows.
    if (ui::CanvasGroup* indicator = imageLoading.Get()) indicator->SetAlpha(1);
}

}  // namespace hp::screens
