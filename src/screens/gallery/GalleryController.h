// GalleryController: My works, the third home page — the header with the settings button, a switcher of two
// tabs ("in progress", "completed") and a pager of two grids of the player's own pictures, each most recent
// first as the gallery store keeps them. The tabs and the pager follow each other; a tile opens its level as
// in the library (a level in progress through the continue dialog). The store's change callback refreshes
// both grids, also while the page is hidden; an empty grid shows a pulsing picture and a button that leads
// to the library. Built once by its page resource ("UI/Gallery") and shown and hidden at once, as home pages
// are. Owned by its page's node; main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "level/GallerySystem.h"
#include "level/LevelData.h"
#include "platform/async/Task.h"
#include "platform/gfx/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Node.h"
#include "platform/ui/PageResources.h"
#include "platform/ui/RecyclingList.h"
#include "platform/ui/RecyclingStaggeredGrid.h"
#include "platform/ui/Theme.h"
#include "screens/gallery/GalleryLevelListController.h"
#include "screens/gallery/GallerySwitcherController.h"
#include "screens/shell/ScreenContext.h"
#include "screens/shell/UIBaseController.h"

namespace hp::screens {

class GalleryController : public UIBaseController {
public:
    static constexpr float kSwitcherHeight = 104;
    static constexpr float kSnapSpeed = 6800;  // units per second, the most a tab's glide moves

    // What the page's layout gives the controller.
    struct Parts {
        ui::RecyclingList& galleryList;
        ui::Button& buttonSetting;
        GallerySwitcherController& buttonInProgress;
        GallerySwitcherController& buttonCompleted;
        ui::Node& rectTransform;
    };

    GalleryController(ui::Node& node, ScreenContext& context, Parts parts);

    // The page as the last child of `parent`, hidden, named "Gallery".
    static ui::Node& Build(ui::Node& parent, ScreenContext& context);
    // Registers the page resource "UI/Gallery".
    static void Register(ui::PageResources& pages, ScreenContext& context);

    // The first activation starts the page.
    void OnEnable() override;

    void OnInProgressClick();
    void OnCompletedClick();
    void OnGalleryListSwitch(ui::RecyclingList& list, int index);
    ui::Node* OnGetGalleryListItem(ui::RecyclingList& listView, int index);
    void InitInProgressList();
    void InitCompletedList();
    ui::Node* OnGetInProgressItemByIndex(ui::RecyclingStaggeredGrid& listView, int index);
    ui::Node* OnGetCompletedItemByIndex(ui::RecyclingStaggeredGrid& listView, int index);
    void OnRefreshGalleryList();
    void UpdateListEmptyImage();
    // Tiles of this page never report their exposure.
    static bool CheckItemExposed(int yMin, int yMax);

    // The start has run: the switcher and the pager exist.
    bool Started() const { return _started; }
    GalleryLevelListController* InProgressList() const { return galleryInProgressList.Get(); }
    GalleryLevelListController* CompletedList() const { return galleryCompletedList.Get(); }

    ui::RecyclingList& galleryList;
    ui::Button& buttonSetting;
    GallerySwitcherController& buttonInProgress;
    GallerySwitcherController& buttonCompleted;
    gfx::Color colorNormal = ui::theme::kTextSecondary;
    gfx::Color colorSelected = ui::theme::kText;
    ui::Handle<GalleryLevelListController> galleryInProgressList;
    ui::Handle<GalleryLevelListController> galleryCompletedList;
    ui::Node& rectTransform;
    level::GallerySystem* gallerySystem = nullptr;
    bool inProgressInit = false;
    bool completedInit = false;
    std::int32_t itemCountPerRow = 2;

private:
    async::Task<void> ListenToGallery();
    async::Task<void> Start();
    void InitSwitcher();
    void InitGalleryList();
    void InitList(GalleryLevelListController& list, int count, ui::RecyclingStaggeredGrid::ItemFactory factory);
    ui::Node* NewTile(ui::RecyclingStaggeredGrid& listView, std::shared_ptr<level::LevelData> level, int index);

    ScreenContext& _context;
    bool _startRequested = false;
    bool _started = false;
};

}  // namespace hp::screens
