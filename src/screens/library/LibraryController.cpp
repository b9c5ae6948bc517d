#include "screens/library/LibraryController.h"

#include <cmath>
#include <utility>

#include "app/BusEvents.h"
#include "app/Commands.h"
#include "app/DebugLogger.h"
#include "platform/async/Lifetime.h"
#include "platform/async/Spawn.h"
#include "platform/ui/Theme.h"
#include "screens/library/LevelListController.h"
#include "screens/library/LibraryGeometry.h"
#include "screens/shell/HomePageHeader.h"
#include "screens/shell/Layout.h"
#include "screens/shell/Motion.h"
#include "screens/shell/SafeAreaController.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr float kBannerCardHeight = LibraryController::kBannerHeight - theme::Spacing(3);
constexpr float kBannerArt = 152;

ui::RecyclingListSettings PagerSettings() {
    return {.SnapSpeedThreshold = 300,
            .SmoothTime = 0.12f,
            .Distances = {.RecycleLeading = 5, .CreateLeading = -1, .RecycleTrailing = 5, .CreateTrailing = -1}};
}

// The banner area holds a card that welcomes the player; the catalogue's banners are not placed here.
void BuildBanner(ui::Node& banner, ScreenContext& context, float margin) {
    ui::Node& card = Band(banner, "Card", 0, kBannerCardHeight, margin);
    Fill(card, theme::kAccent, theme::kRadiusCard).SetRaycastTarget(false);
    const float inset = theme::Spacing(4);
    ui::Node& art = card.AddChild("Art");
    art.SetAnchors({1, 0.5f}, {1, 0.5f});
    art.Pivot = {1, 0.5f};
    art.AnchoredPosition = {-inset, 0};
    art.SizeDelta = {kBannerArt, kBannerArt};
    Fill(art, {1, 1, 1, 0.22f}).SetShape(ui::ImageShape::Circle());
    art.GetComponent<ui::Image>()->SetRaycastTarget(false);
    ui::Node& ring = Stretched(art, "Ring");
    ring.SetOffsetMin({theme::Spacing(2), theme::Spacing(2)});
    ring.SetOffsetMax({-theme::Spacing(2), -theme::Spacing(2)});
    auto& ringImage = ring.AddComponent<ui::Image>(gfx::Color{1, 1, 1, 0.45f});
    ringImage.SetShape(ui::ImageShape::Ring(theme::Spacing(1)));
    ringImage.SetRaycastTarget(false);
    Icon(Stretched(art, "Icon"), theme::icon::kLibrary, 64, theme::kOnAccent);

    const float textWidth = -inset - kBannerArt - theme::Spacing(3);
    ui::Node& title = Band(card, "Title", theme::Spacing(5), 56, 0);
    title.SetOffsetMin({inset, title.OffsetMin().y});
    title.SetOffsetMax({textWidth, title.OffsetMax().y});
    Label(title, context.Text("library/bannerTitle"), theme::kTextHeadline, theme::kOnAccent, true);
    ui::Node& subtitle = Band(card, "Subtitle", theme::Spacing(5) + 64, 72, 0);
    subtitle.SetOffsetMin({inset, subtitle.OffsetMin().y});
    subtitle.SetOffsetMax({textWidth, subtitle.OffsetMax().y});
    auto& words = Label(subtitle, context.Text("library/bannerSubtitle"), theme::kTextBody, {1, 1, 1, 0.92f}, false,
                        ui::TextAnchor::UpperLeft);
    words.SetWrap(true);
}

}  // namespace

LibraryController::LibraryController(ui::Node& node, ScreenContext& context, Parts parts)
    : UIBaseController(node),
      headerRect(parts.headerRect),
      mainScrollRect(parts.mainScrollRect),
      rectTransform(parts.rectTransform),
      buttonSetting(parts.buttonSetting),
      imageThemeBackground(parts.imageThemeBackground),
      groupHeader(parts.groupHeader),
      rectBanner(parts.rectBanner),
      categoryScrollRect(parts.categoryScrollRect),
      ssvLevelList(parts.ssvLevelList),
      _context(context) {
    _goCategory = context.Bus.RegisterEvent<app::ComEventGoCategory>(
        [this](const app::ComEventGoCategory& event) { OnComEventGoCategory(event.Uuid); });
}

ui::Node& LibraryController::Build(ui::Node& parent, ScreenContext& context) {
    const float margin = context.Bus.GetModel<app::AppModel>().ListPadding;
    ui::Node& page = Stretched(parent, "Library");
    Fill(page, theme::kBackground).SetRaycastTarget(false);
    ui::Node& safe = Stretched(page, "SafeArea");
    safe.AddComponent<SafeAreaController>(context.Bus);

    ui::Node& main = Stretched(safe, "MainScroll");
    // Drags that start where no control is still scroll the page.
    HitArea(main);
    auto& mainScroll = main.AddComponent<ui::ScrollRect>(
        ui::ScrollSettings{.Horizontal = false, .Vertical = true, .FlingScale = kMainFlingScale});
    ui::Node& content = Band(main, "Content", 0, 0);
    mainScroll.SetContent(content);

    const float top = kHomeHeaderHeight + kBannerHeight;
    auto& backgroundImage = BuildHomeHeaderBackground(content, top);

    ui::Node& headerArea = Band(content, "HeaderGroup", 0, top);
    auto& group = headerArea.AddComponent<ui::CanvasGroup>();
    const HomePageHeader header = BuildHomePageHeader(headerArea, context, "nav/library");
    ui::Node& banner = Band(headerArea, "Banner", kHomeHeaderHeight, kBannerHeight);
    BuildBanner(banner, context, margin);

    ui::Node& bar = Band(content, "Categories", top, kCategoryBarHeight);
    HitArea(bar);
    auto& categories = bar.AddComponent<ui::ScrollRect>(ui::ScrollSettings{.Horizontal = true, .Vertical = false});
    ui::Node& tabs = bar.AddChild("Content");
    tabs.SetAnchors({0, 0}, {0, 1});
    tabs.Pivot = {0, 0.5f};
    tabs.SizeDelta = {0, 0};
    categories.SetContent(tabs);
    Fill(Band(bar, "Hairline", kCategoryBarHeight - theme::kHairlineWidth, theme::kHairlineWidth), theme::kHairline)
        .SetRaycastTarget(false);

    // The pager fills the rest of the content, one unit above its end (MainInit sizes the content).
    ui::Node& levels = content.AddChild("LevelList");
    levels.Stretch();
    levels.SetOffsetMin({0, 1});
    levels.SetOffsetMax({0, -(top + kCategoryBarHeight)});
    auto& pager = levels.AddComponent<ui::RecyclingList>();

    page.AddComponent<LibraryController>(
        context, Parts{header.Node, mainScroll, main, header.Settings, backgroundImage, group, banner, categories, pager});
    return page;
}

void LibraryController::Register(ui::PageResources& pages, ScreenContext& context) {
    pages.Register("UI/Library",
                   [&context](ui::Node& parent) -> async::Task<ui::Node*> { co_return &Build(parent, context); });
}

void LibraryController::OnEnable() {
    if (_startRequested) return;
    _startRequested = true;
    async::Spawn(Start(), "LibraryController");
}

async::Task<void> LibraryController::Start() {
    co_await async::OwnedBy(Lifetime());
    co_await _context.Bus.FrameworkReady();
    libraryModel = &_context.Bus.GetModel<catalogue::LibraryModel>();
    configModel = &_context.Bus.GetModel<app::ConfigModel>();
    appModel = &_context.Bus.GetModel<app::AppModel>();
    MainInit();
    InitCategory();
    InitLevelList();
    _started = true;
}

void LibraryController::MainInit() {
    // Halves to even, as the layout rounds.
    const float page = std::nearbyint(rectTransform.Size().y);
    const float header = headerRect.Size().y;
    const float banner = rectBanner.Size().y;
    const float bar = categoryScrollRect.GetNode().Size().y;
    noneExposeHeight = static_cast<std::int32_t>(header + banner);
    mainScrollRect.Content()->SizeDelta = {0, header + banner + page + 1};
    // A grid always scrolls a little, so that it can tell its top from its end.
    minContentSize = page - bar + 1;
    mainScrollRect.OnValueChanged = [this](gfx::Vector2 normalized) { OnMainScroll(normalized); };
}

void LibraryController::OnMainScroll(gfx::Vector2 normalized) {
    gfx::Color background = imageThemeBackground.Color();
    background.a = HeaderBackgroundAlpha(normalized.y);
    imageThemeBackground.SetColor(background);
    const float alpha = HeaderGroupAlpha(normalized.y);
    groupHeader.SetAlpha(alpha);
    const bool touches = HeaderTakesTouches(alpha);
    groupHeader.SetInteractable(touches);
    groupHeader.SetBlocksRaycasts(touches);
}

void LibraryController::InitCategory() {
    for (const auto& tab : categoryItems)
        if (CategoryItemController* item = tab.Get()) item->GetNode().Destroy();
    categoryItems.clear();
    currentCategoryIndex = -1;
    const float margin = appModel->ListPadding;
    ui::Node& content = CategoryContent();
    const auto categories = libraryModel->CategoryData();
    float x = margin;
    for (std::size_t i = 0; i < categories->size(); ++i) {
        CategoryItemController& tab = CategoryItemController::Build(content, _context);
        tab.SetData(static_cast<int>(i), (*categories)[i].DisplayName, [this](int index) { OnClickCategory(index); });
        tab.rectTransform.AnchoredPosition = {x, 0};
        x += tab.rectTransform.Size().x + kTabSpacing;
        categoryItems.emplace_back(tab);
    }
    content.SizeDelta.x = categoryItems.empty() ? 0 : x - kTabSpacing + margin;
    categoryScrollWidth = categoryScrollRect.GetNode().Size().x;
}

void LibraryController::InitLevelList() {
    levelsPreRow = appModel->LevelsPerRow;
    ssvLevelList.RegisterTemplate("ListItem", [&context = _context] { return LevelListController::Build(context); });
    ssvLevelList.OnSnapNearestChanged = [this](ui::RecyclingList&, int index) { OnLevelListSnap(index); };
    const auto count = static_cast<int>(libraryModel->CategoryData()->size());
    ssvLevelList.Init(
        count, [this](ui::RecyclingList& list, int index) { return OnLevelItemUpdate(list, index); }, PagerSettings());
    CheckForYou();
}

ui::Node* LibraryController::OnLevelItemUpdate(ui::RecyclingList& list, int index) {
    const auto categories = libraryModel->CategoryData();
    if (index < 0 || static_cast<std::size_t>(index) >= categories->size()) return nullptr;
    ui::Node& page = list.NewItem("ListItem");
    const ui::Handle<LibraryController> self(*this);
    page.GetComponent<LevelListController>()->SetData((*categories)[static_cast<std::size_t>(index)], mainScrollRect,
                                                      list.Scroll(),
                                                      [self](int shown) {
                                                          const LibraryController* library = self.Get();
                                                          return library && library->IsListShowing(shown);
                                                      },
                                                      index, noneExposeHeight, minContentSize, levelsPreRow);
    return &page;
}

void LibraryController::CheckForYou() {
    if (configModel->ForYouShowDays < appModel->CurrentDay()) return;
    const std::int32_t forYou = libraryModel->CategoryDefaultIndex;
    ssvLevelList.JumpTo(forYou);
    SetCategoryFocus(forYou);
}

void LibraryController::OnClickCategory(int index) { SetLevelListFocus(index); }

void LibraryController::OnLevelListSnap(int index) { SetCategoryFocus(index); }

void LibraryController::SetLevelListFocus(int index) {
    const auto plan = PlanPagerSwitch(ssvLevelList.SnapNearestIndex(), index, ssvLevelList.ItemCount());
    if (!plan) return;
    ssvLevelList.JumpTo(plan->jumpPage, plan->jumpOffset);
    ssvLevelList.SnapTo(plan->snapPage, kPagerSwitchSpeed);
}

void LibraryController::SetCategoryFocus(int index) {
    if (index == currentCategoryIndex || index < 0 || static_cast<std::size_t>(index) >= categoryItems.size()) return;
    if (currentCategoryIndex >= 0)
        if (CategoryItemController* old = categoryItems[static_cast<std::size_t>(currentCategoryIndex)].Get())
            old->SetSelected(false);
    currentCategoryIndex = index;
    if (CategoryItemController* tab = categoryItems[static_cast<std::size_t>(index)].Get()) tab->SetSelected(true);
    SetCategoryScrollTo(index);
}

void LibraryController::SetCategoryScrollTo(int index) {
    const CategoryItemController* tab = categoryItems[static_cast<std::size_t>(index)].Get();
    if (!tab) return;
    ui::Node& content = CategoryContent();
    const auto target = CategoryScrollTarget(tab->rectTransform.AnchoredPosition.x, tab->rectTransform.Size().x,
                                             content.Size().x, categoryScrollWidth);
    if (!target) return;
    _categoryScroll.Kill();
    categoryScrollRect.StopMovement();
    _categoryScroll = motion::MoveX(_context.Tweens, content, *target, kTabScrollSeconds);
}

void LibraryController::OnComEventGoCategory(const std::string& uuid) {
    if (!libraryModel) return;
    const auto categories = libraryModel->CategoryData();
    for (std::size_t i = 0; i < categories->size(); ++i) {
        if ((*categories)[i].Uuid != uuid) continue;
        if (static_cast<std::int32_t>(i) != currentCategoryIndex) SetLevelListFocus(static_cast<int>(i));
        return;
    }
    app::DebugLogger::LogWarning("a deep link names no category \"" + uuid + "\"; dropped", "Library");
}

}  // namespace hp::screens
