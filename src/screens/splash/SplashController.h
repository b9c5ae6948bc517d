// SplashController: the first thing on screen. It lives in the start scene, loads the main scene at its
// first frame and survives the change, covering the launch: the product's mark, a pulsing indicator once
// the launch has taken more than 1.5 s, a failure panel with a retry button when the launch data cannot be
// had, and, once the launch has succeeded, a fade that reveals the home page, after which it destroys
// itself. Its view is built at creation and drawn once the main scene's UI host takes it (Attach), over
// every page. One per process (Instance); owned by the scene manager; main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/SceneObject.h"
#include "platform/async/Completion.h"
#include "platform/async/Lifetime.h"
#include "platform/async/Task.h"
#include "platform/i18n/Localization.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Node.h"
#include "platform/ui/UiHost.h"

namespace hp::screens {

class SplashController final : public application::SceneObject {
public:
    // The indicator stays away from launches quicker than this.
    static constexpr std::chrono::milliseconds kIndicatorDelay{1500};
    // Over the canvases of the pages, the toasts included.
    static constexpr int kSortOrder = 100;

    // `mainScene` is the scene it loads at its start; the texts come from `localization` now.
    SplashController(std::string productName, const i18n::Localization& localization, int mainScene);
    ~SplashController() override;

    // The splash while it exists; null before its creation and once it has destroyed itself.
    static SplashController* Instance();

    void OnCreate() override;
    void Start() override;
    void Update(float frameSeconds) override;
    void OnDestroy() override;

    // Shows the splash on a canvas of its own over the host's others, in the units `scaler` gives.
    void Attach(ui::UiHost& ui, const ui::CanvasScaler& scaler);

    // The launch succeeded: the splash fades out and destroys itself. Once.
    void HideSplash();
    // The launch failed: the indicator goes and the failure panel offers `retryAction`.
    void ShowFailed(std::function<void()> retryAction);
    // After 1.5 s, unless the launch has ended meanwhile: the indicator fades in and pulses.
    async::Task<void> ShowLoading();
    void OnClickRetry();

    bool LoadCompleted() const { return _loadCompleted; }
    bool LoadFailed() const { return _loadFailed; }
    // The splash's view: its own node until Attach, then its canvas's.
    ui::Node* View() const { return _viewNode.Get(); }

    ui::Handle<ui::CanvasGroup> mainCanvasGroup;
    ui::Handle<ui::CanvasGroup> loadingCanvasGroup;
    ui::Handle<ui::CanvasGroup> failedCanvasGroup;
    // The pulse fades this group, leaving the indicator's own soft colour alone.
    ui::Handle<ui::CanvasGroup> imageLoading;
    ui::Handle<ui::Image> imageBG;
    ui::Handle<ui::Button> buttonRetry;

    async::Completion<bool> SplashTask;

private:
    void Build(const std::string& productName, const i18n::Localization& localization);
    async::Task<void> HideAsync();
    // Whether ShowLoading number `round` is the latest and the launch is still running.
    bool StillLoading(std::uint64_t round) const;
    void StartLoadingSequence();
    // Fades a group, ending the fade that `running` holds first: one fade at a time per group.
    tween::Tween<float> FadeGroup(tween::Tween<float>& running, const ui::Handle<ui::CanvasGroup>& group, float alpha,
                                  float seconds);
    void StopLoadingSequence();

    int _mainScene;
    tween::TweenManager _tweens;
    // Owns the view until a UI host takes it.
    std::unique_ptr<ui::Node> _view;
    ui::NodeHandle _viewNode;
    tween::Sequence _loadingSequence;
    tween::Tween<float> _loadingFade;
    tween::Tween<float> _failedFade;
    bool _loadCompleted = false;
    bool _loadFailed = false;
    std::function<void()> _retryAction;
    // Each ShowLoading takes a number; a later one makes the earlier ones give up.
    std::uint64_t _loadingRound = 0;
    async::LifetimeToken _lifetime;
};

}  // namespace hp::screens
