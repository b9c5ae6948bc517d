// ContinueController: the dialog of a level in progress tapped in My works — its picture as painted so far and
// four ways on: continue painting, start over, delete it, or close. It rises from below as it fades in; once
// it is up the level starts loading behind it, so that continue opens the painting page at once when the
// load has finished. Restart and delete go through their confirmations; closing (and the back key) drops the
// level that was loading. Built anew for each showing and destroyed once closed. Owned by its page's node;
// main thread only.
#pragma once

#include <functional>
#include <memory>

#include "content/ThumbnailLease.h"
#include "level/GamingModel.h"
#include "level/GamingSystem.h"
#include "platform/async/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Node.h"
#include "platform/ui/PageResources.h"
#include "screens/shell/ScreenContext.h"
#include "screens/shell/UIBaseController.h"

namespace hp::screens {

class ContinueController : public UIBaseController {
public:
    // The window's vertical places, in canvas units above the bottom of the screen.
    static constexpr float kShownY = 700;
    static constexpr float kEnterFromY = -170;
    static constexpr float kEnterOvershootY = 47.5f;
    static constexpr float kLeaveOvershootY = 482.5f;
    static constexpr float kLeaveToY = -700;
    static constexpr float kFadeSeconds = 0.4f;
    static constexpr float kFirstLegSeconds = 0.1f;
    static constexpr float kSecondLegSeconds = 0.3f;

    // What the page's layout gives the controller.
    struct Parts {
        ui::CanvasGroup& group;
        ui::Node& rectWindow;
        ui::Image& imageLevelThumb;
        ui::Button& buttonContinue;
        ui::Button& buttonClose;
        ui::Button& buttonRestart;
        ui::Button& buttonDelete;
    };

    ContinueController(ui::Node& node, ScreenContext& context, Parts parts);

    // The dialog as the last child of `parent`, hidden, named "Continue".
    static ui::Node& Build(ui::Node& parent, ScreenContext& context);
    // Registers the page resource "UI/Continue".
    static void Register(ui::PageResources& pages, ScreenContext& context);

    // callback[0] continues (opens the painting page), callback[1] runs once the dialog is up (starts the
    // level's load).
    async::Task<void> Show(Callbacks callback) override;
    // Runs `callback` at once, then plays the way out and destroys the dialog; only when fully shown.
    async::Task<void> Hide(std::function<void()> callback) override;
    void Back() override { OnClickClose(); }

    void OnClickContinue();
    void OnClickRestart();
    void OnClickDelete();
    void OnClickClose();

    bool PageShowed() const { return pageShowed; }
    bool PageHiding() const { return pageHiding; }

    ui::Handle<ui::CanvasGroup> group;
    ui::NodeHandle rectWindow;
    ui::Handle<ui::Image> imageLevelThumb;
    level::GamingModel& gamingModel;
    level::GamingSystem& gamingSystem;
    std::function<void()> actionContinue;
    bool pageShowed = false;
    bool pageHiding = false;

private:
    async::Task<void> LoadThumbnail();
    // The buttons act only while the dialog is fully shown and not yet leaving.
    bool TakesTaps() const { return pageShowed && !pageHiding; }

    ScreenContext& _context;
    transfer::ThumbnailLease _thumbnail;
};

}  // namespace hp::screens
