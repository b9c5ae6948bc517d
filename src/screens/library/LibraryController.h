// LibraryController: the library, the first home page. From the top: a header with the page's title and
// the settings button, a banner area, a bar of category tabs and a pager with one grid of level tiles per
// catalogue category. The column sits in one vertical main scroll area, so that a vertical swipe first rolls
// the header and the banner away (they fade as they go) and then scrolls the grid; a sideways swipe turns
// the pager, and the tabs and the pager follow each other. The page is built once by its page resource
// ("UI/Library"), starts once the launch has succeeded and is shown and hidden at once, as home pages are.
// Owned by its page's node; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/AppModel.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "catalogue/LibraryModel.h"
#include "platform/async/Task.h"
#include "platform/gfx/Math.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/PageResources.h"
#include "platform/ui/RecyclingList.h"
#include "platform/ui/ScrollRect.h"
#include "screens/library/CategoryItemController.h"
#include "screens/shell/HomePageHeader.h"
#include "screens/shell/ScreenContext.h"
#include "screens/shell/UIBaseController.h"

namespace hp::screens {

class LibraryController : public UIBaseController {
public:
    static constexpr float kBannerHeight = 224;
    static constexpr float kCategoryBarHeight = 96;
    static constexpr float kTabSpacing = ui::theme::Spacing(2);
    static constexpr float kTabScrollSeconds = 0.25f;
    static constexpr float kMainFlingScale = 1 / 0.3f;

    // What the page's layout gives the controller.
    struct Parts {
        ui::Node& headerRect;
        ui::ScrollRect& mainScrollRect;
        ui::Node& rectTransform;
        ui::Button& buttonSetting;
        ui::Image& imageThemeBackground;
        ui::CanvasGroup& groupHeader;
        ui::Node& rectBanner;
        ui::ScrollRect& categoryScrollRect;
        ui::RecyclingList& ssvLevelList;
    };

    LibraryController(ui::Node& node, ScreenContext& context, Parts parts);

    // The page as the last child of `parent`, hidden, named "Library".
    static ui::Node& Build(ui::Node& parent, ScreenContext& context);
    // Registers the page resource "UI/Library".
    static void Register(ui::PageResources& pages, ScreenContext& context);

    // The first activation starts the page.
    void OnEnable() override;

    void OnClickCategory(int index);
    void OnLevelListSnap(int index);
    void SetLevelListFocus(int index);
    void SetCategoryFocus(int index);
    void SetCategoryScrollTo(int index);
    bool IsListShowing(int index) const { return index == currentCategoryIndex; }
    void OnComEventGoCategory(const std::string& uuid);

    // The start has run: the tabs and the pager exist.
    bool Started() const { return _started; }
    std::int32_t CurrentCategoryIndex() const { return currentCategoryIndex; }
    std::int32_t NoneExposeHeight() const { return noneExposeHeight; }
    const std::vector<ui::Handle<CategoryItemController>>& CategoryItems() const { return categoryItems; }

    ui::Node& headerRect;
    ui::ScrollRect& mainScrollRect;
    ui::Node& rectTransform;
    ui::Button& buttonSetting;
    ui::Image& imageThemeBackground;
    ui::CanvasGroup& groupHeader;
    ui::Node& rectBanner;
    ui::ScrollRect& categoryScrollRect;
    ui::RecyclingList& ssvLevelList;

private:
    async::Task<void> Start();
    void MainInit();
    void OnMainScroll(gfx::Vector2 normalized);
    void InitCategory();
    void InitLevelList();
    void CheckForYou();
    ui::Node* OnLevelItemUpdate(ui::RecyclingList& list, int index);
    ui::Node& CategoryContent() const { return *categoryScrollRect.Content(); }

    ScreenContext& _context;
    catalogue::LibraryModel* libraryModel = nullptr;
    app::ConfigModel* configModel = nullptr;
    app::AppModel* appModel = nullptr;
    std::vector<ui::Handle<CategoryItemController>> categoryItems;
    float categoryScrollWidth = 0;
    std::int32_t currentCategoryIndex = -1;
    std::int32_t noneExposeHeight = 0;
    std::int32_t levelsPreRow = 2;
    float minContentSize = 0;
    bool _startRequested = false;
    bool _started = false;
    tween::Tween<float> _categoryScroll;
    app::Subscription _goCategory;
};

}  // namespace hp::screens
