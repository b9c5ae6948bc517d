// LoadingController: the loading page (page type Loading, popup layer) that covers the time between a tap
// on a level and the painting page. It shows the level's thumbnail where the painting will appear and a
// progress bar that follows the loader's status — filling at once for a level on the device, else running
// at 50 %/s to half and then slowing toward 99 % until the level has loaded — a hint once loading takes
// longer than 5 s, and a failure block with a retry button when the download or the files fail. Closing
// cancels the load. Once the level has loaded it opens the painting page behind itself and, when that page
// is on screen, hands over: the thumbnail grows to the picture's size while the page fades away. Built
// anew for each showing and destroyed once gone. Owned by its page's node; main thread only.
#pragma once

#include <functional>
#include <memory>

#include "app/AppModel.h"
#include "level/GamingModel.h"
#include "content/ThumbnailLease.h"
#include "level/GamingSystem.h"
#include "platform/async/Stopwatch.h"
#include "platform/async/Task.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/PageResources.h"
#include "screens/shell/ScreenContext.h"
#include "screens/shell/UIBaseController.h"

namespace hp::screens {

class LoadingController : public UIBaseController {
public:
    // Percent per second at the start of a load, and what a level on the device adds to it every frame.
    static constexpr float kStartSpeed = 50;
    static constexpr float kLocalAcceleration = 40;
    // Past this a download slows down, and it never passes the ceiling on its own.
    static constexpr float kSlowDownAt = 50;
    static constexpr float kCeiling = 99;
    static constexpr float kLongLoadingSeconds = 5;
    // The thumbnail grows by this much over the default zoom into the picture it becomes.
    static constexpr float kHandOverZoom = 1.3f;

    // The nodes the page is built of (Build makes them).
    struct Parts {
        ui::CanvasGroup& canvasPage;
        ui::CanvasGroup& canvasLoading;
        ui::CanvasGroup& canvasProgress;
        ui::CanvasGroup& canvasFailed;
        ui::CanvasGroup& canvasLoadingLong;
        ui::Node& rectThumb;
        ui::Image& imageBackground;
        ui::Image& imageThumbBackground;
        ui::Button& buttonClose;
        ui::Button& buttonRetry;
        ui::Image& imageLevelThumb;
        ui::Node& imageProgress;
    };

    LoadingController(ui::Node& node, ScreenContext& context, const Parts& parts);

    // The page as the last child of `parent`, hidden, named "Loading".
    static ui::Node& Build(ui::Node& parent, ScreenContext& context);
    static void Register(ui::PageResources& pages, ScreenContext& context);

    // Slides in from the right; `callback[0]` runs once it is in place.
    async::Task<void> Show(Callbacks callback) override;
    // Slides out to the right (closing), runs `callback` and destroys the page.
    async::Task<void> Hide(std::function<void()> callback) override;
    void Back() override { OnClickClose(); }
    // The progress rules, every frame.
    void Update(float frameSeconds) override;
    void OnDestroy() override;

    // Percent 0 to 100; the bar's fill follows.
    float ProgressCurrent() const { return _progressCurrent; }
    void SetProgressCurrent(float value);

    // Run by the painting page once it is on screen.
    void StartHideInGame();
    async::Task<void> HideInGame();
    void ResetLoading(bool immediate);
    async::Task<void> ShowThumb();
    void OnClickClose();
    void OnClickRetry();

    float ProgressSpeed() const { return _progressSpeed; }
    bool LoadingStop() const { return _loadingStop; }
    bool LoadingError() const { return _loadingError; }
    bool LoadingLongTime() const { return _loadingLongTime; }
    bool ShowPageCompleted() const { return _showPageCompleted; }
    bool PageShowed() const { return _pageShowed; }
    bool PageHiding() const { return _pageHiding; }

    ui::Handle<ui::CanvasGroup> canvasPage;
    ui::Handle<ui::CanvasGroup> canvasLoading;
    ui::Handle<ui::CanvasGroup> canvasProgress;
    ui::Handle<ui::CanvasGroup> canvasFailed;
    ui::Handle<ui::CanvasGroup> canvasLoadingLong;
    ui::NodeHandle rectThumb;
    ui::Handle<ui::Image> imageBackground;
    ui::Handle<ui::Image> imageThumbBackground;
    ui::Handle<ui::Button> buttonClose;
    ui::Handle<ui::Button> buttonRetry;
    ui::Handle<ui::Image> imageLevelThumb;
    ui::NodeHandle imageProgress;

private:
    void ShowFailedBlock();
    // The failure block takes taps only while it shows.
    void SetFailedBlockLive(bool live);
    void FadeBlocks(float loadingAlpha, float failedAlpha, float seconds);

    ScreenContext& _context;
    level::GamingModel& _gamingModel;
    level::GamingSystem& _gamingSystem;
    app::AppModel& _appModel;
    float _progressWidth = 0;
    float _progressSpeed = kStartSpeed;
    float _progressCurrent = 0;
    bool _loadingStop = false;
    bool _loadingError = false;
    bool _showPageCompleted = false;
    bool _pageShowed = false;
    bool _pageHiding = false;
    bool _loadingLongTime = false;
    float _loadingTimer = 0;
    async::Stopwatch _stopwatchShowed;
    transfer::ThumbnailLease _thumbnail;  // taken once its picture has been asked for
    // One fade at a time for each of the two blocks.
    tween::Tween<float> _loadingFade;
    tween::Tween<float> _failedFade;
};

}  // namespace hp::screens
