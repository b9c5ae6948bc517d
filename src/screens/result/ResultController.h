// ResultController: the result page (page type Result, popup layer) of a finished picture. It shows the
// number of regions and the finished picture, then replays the painting region by region in the order
// the player filled them, in about six seconds whatever the picture's size; the player can stop and
// replay it, save the picture to the photo gallery, share it, paint the level again or delete its
// progress (both after a confirmation), or go back to the main page.
//
// It opens in two ways. After painting, the level is loaded and its finished picture rendered already;
// the first show callback closes the painting page once this page has slid in. From a completed tile, the
// page slides in at once over the tile's thumbnail and its callback starts the load; once the level has
// loaded the page renders the finished picture itself. Until the picture is ready every button but close
// is dimmed and does nothing, and a load that fails leaves it so. It slides in from the right and out
// again, releasing the finished picture, and is built anew for each result. Owned by its page's node;
// main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/ConfigModel.h"
#include "level/GamingModel.h"
#include "content/ThumbnailLease.h"
#include "level/GamingSystem.h"
#include "painting/GameResultCloner.h"
#include "painting/GamingAreasRenderer.h"
#include "platform/async/Task.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/Handle.h"
#include "platform/ui/PageResources.h"
#include "screens/result/ResultLayout.h"
#include "screens/shell/ScreenContext.h"
#include "screens/shell/UIBaseController.h"

namespace hp::transfer {
class ThumbnailItem;
}

namespace hp::screens {

class ResultController : public UIBaseController {
public:
    static constexpr int kJpegQuality = 75;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr const char* kNotReadyToast = "Not ready yet. Retry later.";

    ResultController(ui::Node& node, ScreenContext& context, ResultLayout& layout);
    ~ResultController() override;

    // The page as the last child of `parent`, hidden, named "Result".
    static ui::Node& Build(ui::Node& parent, ScreenContext& context);
    static void Register(ui::PageResources& pages, ScreenContext& context);

    // `callback[0]` runs once the page has slid in; `callback[1]`, when given, once it has slid out.
    async::Task<void> Show(Callbacks callback) override;
    // Only once fully shown: slides out, then runs the slid-out action, releases the finished picture,
    // runs `callback` and destroys the page.
    async::Task<void> Hide(std::function<void()> callback) override;
    void Back() override { OnClickClose(); }

    async::Task<void> TryShowResult();
    void ShowThumb();
    // The finished picture, when `includeResultTexture`, and the outline over the replay.
    void ShowResultTexture(bool includeResultTexture);
    void ShowInfo();
    async::Task<void> InitPlayback(bool needCreateResult);
    // `deltaTime`: the frame time in whole milliseconds, which sets how many regions each frame paints.
    async::Task<void> StartPlayback(std::int32_t deltaTime);
    // Whether the finished picture exists; a toast says so when it does not.
    bool CheckResultTexture();
    void OnShareOrSave();
    void SavingCallback(bool success, const std::string& path);
    void SharingCallback(const std::string& shareResult);

    void OnClickClose();
    void OnClickReplay();
    void OnClickDelete();
    void OnClickShare();
    void OnClickSave();
    void OnClickRestart();

    bool PlaybackIsPlaying() const { return _playbackIsPlaying; }
    void SetPlaybackIsPlaying(bool playing);
    bool PageShowed() const { return _pageShowed; }
    bool ResultLoadCompleted() const { return _resultLoadCompleted; }
    bool ImageSaving() const { return _imageSaving; }
    bool ImageSharing() const { return _imageSharing; }

    ui::Handle<painting::GamingAreasRenderer> gamingAreasRenderer;
    ResultLayout& layout;

private:
    async::Task<void> Close();
    async::Task<void> FadeFinished(float alpha);
    async::Task<void> LoadThumbnail(std::shared_ptr<transfer::ThumbnailItem> item);
    void SetActionsReady(bool ready);
    // The replay stops and the finished picture covers it, so that nothing draws the level's textures
    // once they are released.
    void DetachLevelPictures();
    void ShowToast(std::string message);
    std::int32_t FrameMilliseconds() const;
    std::string_view OpenedFrom() const;

    ScreenContext& _context;
    level::GamingModel& _gamingModel;
    app::ConfigModel& _configModel;
    level::GamingSystem& _gamingSystem;

    std::function<void()> _actionHide;
    std::unique_ptr<painting::GameResultCloner> _cloner;
    transfer::ThumbnailLease _thumbnail;  // held while this page shows it
    std::shared_ptr<gfx::RenderTarget> _thumbnailPicture;
    tween::Sequence _finishedFade;
    std::uint32_t _playbackGeneration = 0;  // the newest replay's number

    bool _playbackIsPlaying = false;
    bool _playbackForceStop = false;
    bool _imageSaving = false;
    bool _imageSharing = false;
    bool _pageShowed = false;
    bool _pageHiding = false;
    bool _closing = false;
    bool _resultLoadCompleted = false;
    bool _resultShown = false;  // the finished picture has replaced the thumbnail
};

}  // namespace hp::screens
