/*
 * Builds the gallery page and fills it from the gallery system: a header with a create button, two
 * tabs, and a pager whose two pages are grids of the levels in progress and the completed ones.
 * Setup waits for the framework, then runs once, tabs first and pager second; the first request
 * for each page initialises its grid. Tapping a tab scrolls the pager, and the pager's snap
 * callback marks the tab, so swipes and taps take the same path. When the gallery data changes,
 * both grids are recounted and their shown tiles refreshed.
 */
#include "screens/gallery/GalleryController.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "app/AppModel.h"
#include "level/ShowInPage.h"
#include "platform/async/Lifetime.h"
#include "platform/async/Spawn.h"
#include "screens/make/PictureFlow.h"
#include "screens/shell/HomePageHeader.h"
#include "screens/shell/Layout.h"
#include "screens/shell/NavigationController.h"
#include "screens/shell/SafeAreaController.h"
#include "screens/tile/LevelItemController.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr float kTrackHeight = 80;
constexpr float kMaxTrackWidth = 720;  // a phone's width less its margins
constexpr float kTabInset = 6;
constexpr const char* kCategory = "my";

// The library's pager feel. Both pages are made at the start and never recycled: each grid is initialised
// once and then only refreshed, also while it is off screen.
ui::RecyclingListSettings PagerSettings() {
    constexpr float kKeep = 1e6f;
    return {.SnapSpeedThreshold = 300,
            .SmoothTime = 0.12f,
            .Distances = {.RecycleLeading = kKeep, .CreateLeading = kKeep, .RecycleTrailing = kKeep,
                          .CreateTrailing = kKeep}};
}

struct SwitcherPart {
    GallerySwitcherController& inProgress;
    GallerySwitcherController& completed;
};

// A pill track with the two tabs side by side; the chosen tab's white pill stands out of it.
SwitcherPart BuildSwitcher(ui::Node& parent, ScreenContext& context, float margin) {
    ui::Node& band = Band(parent, "Switcher", kHomeHeaderHeight, GalleryController::kSwitcherHeight, margin);
    // On a wide screen the track keeps a phone's width, under the title.
    ui::Node& track = Box(band, "Track", 0, (GalleryController::kSwitcherHeight - kTrackHeight) / 2,
                          {std::min(kMaxTrackWidth, band.Size().x), kTrackHeight});
    Fill(track, theme::kHairline).SetShape(ui::ImageShape::Circle());
    track.GetComponent<ui::Image>()->SetRaycastTarget(false);
    // The tab fills the share of the track between two fractions of its width, less the inset on
    // every side: on a 720 track each half is 360, so a tab is 348 wide and 68 high.
    auto place = [](GallerySwitcherController& tab, float from, float to) {
        ui::Node& node = tab.GetNode();
        node.SetAnchors({from, 0}, {to, 1});
        node.SetOffsetMin({kTabInset, kTabInset});
        node.SetOffsetMax({-kTabInset, -kTabInset});
    };
    auto& inProgress =
        GallerySwitcherController::Build(track, context.Tweens, "TabInProgress", context.Text("works/inProgress"));
    place(inProgress, 0, 0.5f);
    auto& completed =
        GallerySwitcherController::Build(track, context.Tweens, "TabCompleted", context.Text("works/completed"));
    place(completed, 0.5f, 1);
    return {inProgress, completed};
}

// "Create": an accent pill with a plus, beside the settings button, that opens the picture picker once the
// launch has succeeded.
ui::Button& BuildCreateButton(ui::Node& header, ScreenContext& context, float margin) {
    constexpr float kHeight = 72;
    constexpr float kPadding = theme::Spacing(3);
    constexpr float kIconGap = theme::Spacing(1);
    ui::Node& node = header.AddChild("ButtonCreate");
    node.SetAnchors({1, 0.5f}, {1, 0.5f});
    node.Pivot = {1, 0.5f};
    // Anchor and pivot lie on the header's right edge, so the negative offset moves the pill left
    // past the margin, the settings button's width and a gap.
    node.AnchoredPosition = {-(margin + kIconButtonSize + theme::Spacing(2)), 0};
    Fill(node, theme::kAccent).SetShape(ui::ImageShape::Circle());
    auto& button = node.AddComponent<ui::Button>();
    ui::Node& iconNode = node.AddChild("Icon");
    iconNode.SetAnchors({0, 0.5f}, {0, 0.5f});
    iconNode.Pivot = {0, 0.5f};
    iconNode.SizeDelta = {theme::kIconBar, theme::kIconBar};
    iconNode.AnchoredPosition = {kPadding - theme::Spacing(1), 0};
    Icon(iconNode, theme::icon::kAdd, theme::kIconBar, theme::kOnAccent);
    ui::Node& labelNode = node.AddChild("Label");
    labelNode.SetAnchors({0, 0}, {0, 1});
    labelNode.Pivot = {0, 0.5f};
    ui::Text& label = Label(labelNode, context.Text("works/create"), theme::kTextSubtitle, theme::kOnAccent, true);
    // The pill is as wide as the translated words need, so they are measured first. Rounding up
    // keeps the label's node from being a fraction narrower than its text.
    const float words = std::ceil(label.PreferredWidth());
    labelNode.SizeDelta = {words, 0};
    labelNode.AnchoredPosition = {kPadding - theme::Spacing(1) + theme::kIconBar + kIconGap, 0};
    node.SizeDelta = {kPadding - theme::Spacing(1) + theme::kIconBar + kIconGap + words + kPadding, kHeight};
    // The context is held by reference and must outlive the button. Without a picture flow, or
    // before the framework is ready, a tap does nothing.
    button.AddOnClick([&context] {
        if (context.Pictures && context.Bus.FrameworkReady().IsCompleted()) context.Pictures->OpenPicker();
    });
    return button;
}

}  // namespace

GalleryController::GalleryController(ui::Node& node, ScreenContext& context, Parts parts)
    : UIBaseController(node),
      galleryList(parts.galleryList),
      buttonSetting(parts.buttonSetting),
      buttonInProgress(parts.buttonInProgress),
      buttonCompleted(parts.buttonCompleted),
      rectTransform(parts.rectTransform),
      _context(context) {
    async::Spawn(ListenToGallery(), "GalleryController");
}

ui::Node& GalleryController::Build(ui::Node& parent, ScreenContext& context) {
    const float margin = context.Bus.GetModel<app::AppModel>().ListPadding;
    ui::Node& page = Stretched(parent, "Gallery");
    Fill(page, theme::kBackground).SetRaycastTarget(false);
    ui::Node& safe = Stretched(page, "SafeArea");
    safe.AddComponent<SafeAreaController>(context.Bus);

    const float top = kHomeHeaderHeight + kSwitcherHeight;
    BuildHomeHeaderBackground(safe, top);
    const HomePageHeader header = BuildHomePageHeader(safe, context, "nav/gallery");
    BuildCreateButton(header.Node, context, margin);
    const SwitcherPart switcher = BuildSwitcher(safe, context, margin);
    Fill(Band(safe, "Hairline", top - theme::kHairlineWidth, theme::kHairlineWidth), theme::kHairline)
        .SetRaycastTarget(false);

    // The pager reaches under the navigation bar; the grids keep their last row above it.
    ui::Node& pagerNode = safe.AddChild("GalleryList");
    pagerNode.Stretch();
    pagerNode.SetOffsetMax({0, -top});
    auto& pager = pagerNode.AddComponent<ui::RecyclingList>();

    page.AddComponent<GalleryController>(
        context, Parts{pager, header.Settings, switcher.inProgress, switcher.completed, page});
    return page;
}

void GalleryController::Register(ui::PageResources& pages, ScreenContext& context) {
    pages.Register("UI/Gallery",
                   [&context](ui::Node& parent) -> async::Task<ui::Node*> { co_return &Build(parent, context); });
}

async::Task<void> GalleryController::ListenToGallery() {
    co_await async::OwnedBy(Lifetime());
    co_await _context.Bus.FrameworkReady();
    // The system gets a handle instead of `this`, so a change reported after the page is gone
    // finds null and is ignored.
    const ui::Handle<GalleryController> self(*this);
    gallerySystem = &_context.Bus.GetSystem<level::GallerySystem>();
    gallerySystem->SetGalleryDataChangedListener([self] {
        if (GalleryController* page = self.Get()) page->OnRefreshGalleryList();
    });
}

void GalleryController::OnEnable() {
    // OnEnable can run again when the page is re-enabled. The flag is set before the coroutine is
    // spawned, so the setup runs once even if that happens while Start still waits for the
    // framework.
    if (_startRequested) return;
    _startRequested = true;
    async::Spawn(Start(), "GalleryController");
}

async::Task<void> GalleryController::Start() {
    co_await async::OwnedBy(Lifetime());
    co_await _context.Bus.FrameworkReady();
    // Set here as well as in ListenToGallery, so this setup does not depend on which coroutine
    // comes first out of the wait. The list setup below reads it without a check, so it must be
    // set by then.
    gallerySystem = &_context.Bus.GetSystem<level::GallerySystem>();
    InitSwitcher();
    InitGalleryList();
    _started = true;
}

void GalleryController::InitSwitcher() {
    // In progress starts selected, matching the jump to page 0 at the end of InitGalleryList.
    buttonInProgress.Init(colorNormal, colorSelected, [this] { OnInProgressClick(); }, true);
    buttonCompleted.Init(colorNormal, colorSelected, [this] { OnCompletedClick(); }, false);
}

void GalleryController::InitGalleryList() {
    // Read before the pager is initialised, because the grids and their tiles use the column count
    // as soon as the pages are made.
    itemCountPerRow = _context.Bus.GetModel<app::AppModel>().LevelsPerRow;
    galleryList.RegisterTemplate("ListItem", [&context = _context] { return GalleryLevelListController::Build(context); });
    galleryList.OnSnapNearestChanged = [this](ui::RecyclingList& list, int index) { OnGalleryListSwitch(list, index); };
    galleryList.Init(
        2, [this](ui::RecyclingList& list, int index) { return OnGetGalleryListItem(list, index); }, PagerSettings());
    galleryList.JumpTo(0);
}

// The tap itself moves just the pager; the tabs change when OnGalleryListSwitch hears that the
// nearest page has changed.
void GalleryController::OnInProgressClick() { galleryList.SnapTo(0, kSnapSpeed); }

void GalleryController::OnCompletedClick() { galleryList.SnapTo(1, kSnapSpeed); }

void GalleryController::OnGalleryListSwitch(ui::RecyclingList& /*list*/, int index) {
    // Select runs for a tab only when its state would change, so a repeated report of the same
    // page leaves both tabs alone. Going from page 0 to page 1 clears the first tab and selects
    // the second.
    if (buttonInProgress.Selected() != (index == 0)) buttonInProgress.Select(index == 0);
    if (buttonCompleted.Selected() != (index == 1)) buttonCompleted.Select(index == 1);
}

ui::Node* GalleryController::OnGetGalleryListItem(ui::RecyclingList& listView, int index) {
    if (index < 0 || index > 1) return nullptr;
    ui::Node& page = listView.NewItem("ListItem");
    auto& list = *page.GetComponent<GalleryLevelListController>();
    ui::Handle<GalleryLevelListController>& slot = index == 0 ? galleryInProgressList : galleryCompletedList;
    bool& inited = index == 0 ? inProgressInit : completedInit;
    if (!inited) {
        // The handle must be stored before the init call below, which reads the list back through
        // it and returns without doing anything if it is empty. `inited` refers to the member flag
        // that call sets, so a later request for the page skips this block.
        slot = ui::Handle<GalleryLevelListController>(list);
        list.SetParentScroll(listView.Scroll());
        page.SizeDelta = {listView.GetNode().Size().x, 0};
        if (index == 0) {
            InitInProgressList();
        } else {
            InitCompletedList();
        }
    }
    UpdateListEmptyImage();
    return &page;
}

void GalleryController::InitList(GalleryLevelListController& list, int count,
                                 ui::RecyclingStaggeredGrid::ItemFactory factory) {
    // NewTile passes the same ListPadding and column count to TileSide, so the tiles' size and the
    // columns laid out here rest on the same values; change them together.
    const float padding = _context.Bus.GetModel<app::AppModel>().ListPadding;
    ui::StaggeredGridLayout layout{.Placement = {.Columns = itemCountPerRow,
                                                 .PaddingLeft = padding,
                                                 .PaddingRight = padding,
                                                 .PaddingTop = GalleryLevelListController::kGridTop,
                                                 .PaddingBottom = NavigationController::kHeight + theme::Spacing(3),
                                                 .ColumnSpacing = GalleryLevelListController::kGridSpacing,
                                                 .ItemSpacing = GalleryLevelListController::kGridSpacing}};
    list.grid.Init(count, layout, std::move(factory), 0);
}

void GalleryController::InitInProgressList() {
    GalleryLevelListController* list = galleryInProgressList.Get();
    if (!list) return;
    list->SetEmptyMessage(_context.Text("works/emptyInProgress"));
    InitList(*list, gallerySystem->GetGalleryInProgressCount(),
             [this](ui::RecyclingStaggeredGrid& view, int index) { return OnGetInProgressItemByIndex(view, index); });
    // Set after the grid's Init, so OnRefreshGalleryList and UpdateListEmptyImage leave the grid
    // alone until it has been set up.
    inProgressInit = true;
}

void GalleryController::InitCompletedList() {
    GalleryLevelListController* list = galleryCompletedList.Get();
    if (!list) return;
    list->SetEmptyMessage(_context.Text("works/emptyCompleted"));
    InitList(*list, gallerySystem->GetGalleryCompletedCount(),
             [this](ui::RecyclingStaggeredGrid& view, int index) { return OnGetCompletedItemByIndex(view, index); });
    completedInit = true;
}

ui::Node* GalleryController::OnGetInProgressItemByIndex(ui::RecyclingStaggeredGrid& listView, int index) {
    if (index < 0) return nullptr;
    return NewTile(listView, gallerySystem->GetGalleryInProgressByIndex(index), index);
}

ui::Node* GalleryController::OnGetCompletedItemByIndex(ui::RecyclingStaggeredGrid& listView, int index) {
    if (index < 0) return nullptr;
    return NewTile(listView, gallerySystem->GetGalleryCompletedByIndex(index), index);
}

ui::Node* GalleryController::NewTile(ui::RecyclingStaggeredGrid& listView, std::shared_ptr<level::LevelData> level,
                                     int index) {
    // A missing level yields no tile, and the check comes before NewItem so that none is taken for
    // it.
    if (!level) return nullptr;
    const float padding = _context.Bus.GetModel<app::AppModel>().ListPadding;
    // The grid sits on a child of its page, so the list controller is looked up on the parent
    // node; if there is none, the tile gets a side of 0.
    auto* list = listView.GetNode().Parent()->GetComponent<GalleryLevelListController>();
    const float side = list ? list->TileSide(itemCountPerRow, padding) : 0;
    // The first row starts at the grid's top; the rows below keep the spacing.
    const std::optional<float> topPadding = index < itemCountPerRow ? std::optional<float>(0) : std::nullopt;
    // With 2 levels per row, tiles 0 and 1 get a top padding of 0, and from tile 2 on the empty
    // optional leaves the grid's own spacing in force.
    ui::Node& tile = listView.NewItem("LevelItem", topPadding);
    tile.SizeDelta = {side, side};
    tile.GetComponent<LevelItemController>()->ShowItem(std::move(level), level::ShowInPage::My, kCategory, index,
                                                       &GalleryController::CheckItemExposed);
    return &tile;
}

void GalleryController::OnRefreshGalleryList() {
    // The data can change before a page has been set up. Its grid is then skipped and misses
    // nothing, since its init reads the count afresh.
    if (!gallerySystem) return;
    if (GalleryLevelListController* list = galleryInProgressList.Get(); list && inProgressInit) {
        list->grid.SetItemCount(gallerySystem->GetGalleryInProgressCount(), true);
        // An unchanged count can hide changed content, as when one level leaves and another
        // arrives, so the tiles on screen are refreshed as well.
        list->grid.RefreshShownItems();
    }
    if (GalleryLevelListController* list = galleryCompletedList.Get(); list && completedInit) {
        list->grid.SetItemCount(gallerySystem->GetGalleryCompletedCount(), true);
        list->grid.RefreshShownItems();
    }
    UpdateListEmptyImage();
}

void GalleryController::UpdateListEmptyImage() {
    if (!gallerySystem) return;
    if (GalleryLevelListController* list = galleryInProgressList.Get(); list && inProgressInit)
        list->ShowEmpty(gallerySystem->GetGalleryInProgressCount() == 0);
    if (GalleryLevelListController* list = galleryCompletedList.Get(); list && completedInit)
        list->ShowEmpty(gallerySystem->GetGalleryCompletedCount() == 0);
}

bool GalleryController::CheckItemExposed(int /*yMin*/, int /*yMax*/) { return false; }

}  // namespace hp::screens
