// UILayerController: the page shell of the main scene. It owns every page: it builds a page from its page
// resource ("UI/" + the page type's name) the first time the page is asked for, keeps it in a registry,
// and shows and hides pages in three stacked layers — the main layer with the three home pages, the game
// layer with the painting page, the popup layer with everything else — in answer to the bus's page
// events. It switches home pages together with the navigation bar (one switch at a time), answers the
// device's back key, closes dialogs for deep links and offers the rating prompt when the player comes
// back to a home page. Owned by the shell's node for the life of the main scene; main thread only.
//
// Back key, checked every frame: the topmost popup gets it, else the painting page; on the library page
// a toast asks for a second press, which quits the game when it comes within 3 seconds; on another home
// page the library comes back.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppModel.h"
#include "app/MainBus.h"
#include "app/PageType.h"
#include "platform/app/Application.h"
#include "platform/async/Completion.h"
#include "platform/async/Task.h"
#include "platform/ui/Component.h"
#include "platform/ui/Handle.h"
#include "platform/ui/PageResources.h"
#include "screens/shell/NavigationController.h"
#include "screens/shell/ScreenContext.h"
#include "screens/shell/UIBaseController.h"

namespace hp::screens {

class UILayerController : public ui::Component {
public:
    using Callbacks = UIBaseController::Callbacks;

    // Registers the bus handlers and starts the shell: the three home pages are built (the library shown),
    // then, once the launch has succeeded, the library's tab is selected and the library becomes current.
    UILayerController(ui::Node& node, ScreenContext& context, ui::PageResources& pages,
                      application::Application& application, NavigationController& navigation, ui::Node& mainLayer,
                      ui::Node& gameLayer, ui::Node& popupLayer);

    // Builds the page of `target` under `content` when the registry has none alive, then shows it when
    // `needShow` (with Show(type) for a type other than 0, else Show(onCompleted)).
    async::Task<void> ShowUI(app::PageType target, ui::Node& content, Callbacks onCompleted, bool needShow,
                             std::int32_t type);
    async::Task<void> HideUI(app::PageType target, std::function<void()> onCompleted, std::int32_t type);
    // Shows `target` and hides the current home page; nothing while a switch runs or when it is current.
    async::Task<void> SwitchHomePage(app::PageType target);
    // The live page of that type, or null (an empty entry is added for a type never asked for).
    UIBaseController* GetUIController(app::PageType pageType);
    async::Task<ui::Node*> LoadPageResource(std::string uiName, ui::Node& parent);
    void TryBack();
    async::Task<void> WaitExitGame();
    async::Task<void> TaskCloseAllPopup();
    void CheckScoreGuidance();

    void Update(float frameSeconds) override;

    // The shell's start has completed (the library is current).
    bool Started() const { return _started; }
    bool LockSwitchHomePage() const { return _lockSwitchHomePage; }

    ui::Handle<NavigationController> navigationController;
    ui::NodeHandle mainLayer;
    ui::NodeHandle gameLayer;
    ui::NodeHandle popupLayer;
    std::map<app::PageType, ui::Handle<UIBaseController>> UIControllerDict;

private:
    async::Task<void> StartShell();
    void OnShowUI(app::PageType pageType, Callbacks onCompleted);
    async::Task<void> DeepLinkShowUI(app::PageType pageType);
    void OnShowMainPage();
    void OnHideMainPage();
    // The layer's last child that has not been destroyed, or null.
    static ui::Node* TopChild(const ui::NodeHandle& layer);
    app::AppModel& AppModel();

    ScreenContext& _context;
    ui::PageResources& _pages;
    application::Application& _application;
    app::AppModel* _appModel = nullptr;
    // Loads under way by page type: a second request for the same page waits for the first one's page
    // instead of building another.
    std::map<app::PageType, std::shared_ptr<async::Completion<>>> _loading;
    std::vector<app::Subscription> _subscriptions;
    bool _lockSwitchHomePage = false;
    bool _started = false;
    bool _exiting = false;
};

}  // namespace hp::screens
