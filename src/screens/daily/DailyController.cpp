#include "screens/daily/DailyController.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "app/AppModel.h"
#include "catalogue/DailySequence.h"
#include "level/ShowInPage.h"
#include "platform/async/Lifetime.h"
#include "platform/async/Spawn.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Theme.h"
#include "screens/daily/DailyMonthItem.h"
#include "screens/daily/DailyTodaySizeController.h"
#include "screens/shell/HomePageHeader.h"
#include "screens/shell/Layout.h"
#include "screens/shell/SafeAreaController.h"
#include "screens/tile/LevelItemController.h"
#include "screens/tile/TileGrid.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

// Flings run about 3.3 times as fast as the finger moved, as on the library.
constexpr float kFlingScale = 1 / 0.3f;
// Today's tile is a wide card, half as high as it is wide but never higher than two rows of tiles, which on
// a tablet's five columns would leave little of the calendar on screen.
constexpr float kTodayAspect = 0.5f;
constexpr int kTodayMaxRows = 2;

ui::RecyclingDistances GridDistances() {
    return {.RecycleLeading = 100, .CreateLeading = 90, .RecycleTrailing = 140, .CreateTrailing = 130};
}

std::chrono::year_month_day DateOf(std::int64_t since1970) {
    using namespace std::chrono;
    return year_month_day{floor<days>(sys_seconds{seconds{since1970}})};
}

}  // namespace

DailyController::DailyController(ui::Node& node, ScreenContext& context, Parts parts)
    : UIBaseController(node),
      ssvDailyList(parts.ssvDailyList),
      buttonSetting(parts.buttonSetting),
      rectTransform(node),
      _context(context) {
    auto& appModel = context.Bus.GetModel<app::AppModel>();
    ssvDailyList.RegisterTemplate("TodayItem", [this, &context] {
        auto tile = LevelItemController::Build(context, TileSide());
        tile->SizeDelta.y = TodayHeight();
        tile->AddComponent<DailyTodaySizeController>(context.Bus);
        return tile;
    });
    ssvDailyList.RegisterTemplate("TodayEmpty", [] { return std::make_unique<ui::Node>("TodayEmpty"); });
    ssvDailyList.RegisterTemplate("MonthItem", [this, &context] {
        return DailyMonthItem::Build(
            context, ssvDailyList.GetNode().Size().x - 2 * _context.Bus.GetModel<app::AppModel>().ListPadding);
    });
    ssvDailyList.RegisterTemplate("MonthEmpty", [] { return std::make_unique<ui::Node>("MonthEmpty"); });
    ssvDailyList.RegisterTemplate("LevelItem",
                                  [this, &context] { return LevelItemController::Build(context, TileSide()); });
    ssvDailyList.RegisterTemplate("LevelEmpty", [] { return std::make_unique<ui::Node>("LevelEmpty"); });
    ssvDailyList.RegisterTemplate("Footer", [&context] { return BuildGridFooter(context, "Footer"); });
    itemCountPerRow = appModel.LevelsPerRow;
}

ui::Node& DailyController::Build(ui::Node& parent, ScreenContext& context) {
    ui::Node& page = Stretched(parent, "Daily");
    Fill(page, theme::kBackground).SetRaycastTarget(false);
    ui::Node& safe = Stretched(page, "SafeArea");
    safe.AddComponent<SafeAreaController>(context.Bus);

    ui::Node& list = Stretched(safe, "DailyList");
    list.SetOffsetMax({0, -kHomeHeaderHeight});
    // Drags that start between the tiles scroll the grid too.
    HitArea(list);
    auto& grid = list.AddComponent<ui::RecyclingStaggeredGrid>();
    list.AddComponent<ui::RectMask>();
    grid.Scroll().Settings().FlingScale = kFlingScale;

    // Over the grid, so that tiles scrolled under the header go beneath it.
    BuildHomeHeaderBackground(safe, kHomeHeaderHeight);
    const HomePageHeader header = BuildHomePageHeader(safe, context, "nav/daily");

    page.AddComponent<DailyController>(context, Parts{grid, header.Settings});
    return page;
}

void DailyController::Register(ui::PageResources& pages, ScreenContext& context) {
    pages.Register("UI/Daily",
                   [&context](ui::Node& parent) -> async::Task<ui::Node*> { co_return &Build(parent, context); });
}

void DailyController::OnEnable() {
    if (inited) {
        ssvDailyList.RefreshShownItems();
        return;
    }
    if (_startRequested) return;
    _startRequested = true;
    async::Spawn(Start(), "DailyController");
}

async::Task<void> DailyController::Start() {
    co_await async::OwnedBy(Lifetime());
    co_await _context.Bus.FrameworkReady();
    dailyModel = &_context.Bus.GetModel<catalogue::DailyModel>();
    InitDailyList();
}

float DailyController::TileSide() const {
    const auto& appModel = _context.Bus.GetModel<app::AppModel>();
    return GridTileSide(ssvDailyList.GetNode().Size().x, appModel.ListPadding, itemCountPerRow);
}

float DailyController::TodayHeight() const {
    const auto& appModel = _context.Bus.GetModel<app::AppModel>();
    const float wide =
        std::round(TodayTileWidth(static_cast<float>(appModel.CanvasBaseWidth), appModel.ListPadding) * kTodayAspect);
    return std::min(wide, kTodayMaxRows * TileSide() + (kTodayMaxRows - 1) * kGridSpacing);
}

void DailyController::InitDailyList() {
    _list = dailyModel->DailyDataList;
    if (!_list) return;
    const auto& appModel = _context.Bus.GetModel<app::AppModel>();
    itemCountPerRow = appModel.LevelsPerRow;
    ui::StaggeredGridLayout layout{.Placement = {.Columns = itemCountPerRow,
                                                 .PaddingLeft = appModel.ListPadding,
                                                 .PaddingRight = appModel.ListPadding,
                                                 .PaddingTop = kGridTop,
                                                 .PaddingBottom = 0,
                                                 .ColumnSpacing = kGridSpacing,
                                                 .ItemSpacing = kGridSpacing},
                                   .Distances = GridDistances()};
    const ui::Handle<DailyController> self(*this);
    _list->SetCompletedCallback([self](bool replaceAll) {
        if (DailyController* page = self.Get()) page->OnListLoadCompleted(replaceAll);
    });
    todayDate = _context.Bus.Services().clock->LocalNow();
    inited = true;
    ssvDailyList.Init(
        GridItemCount(), layout,
        [this](ui::RecyclingStaggeredGrid& view, int at) { return OnGetItemByItemIndex(view, at); }, 0);
    SetIsEnding(_list->GetEnding());
}

int DailyController::GridItemCount() const { return static_cast<int>(_list->Count()) + itemCountPerRow; }

ui::Node* DailyController::OnGetItemByItemIndex(ui::RecyclingStaggeredGrid& listView, int index) {
    if (index < 0 || !_list) return nullptr;
    // The first row starts at the grid's top; the rows below keep the spacing.
    const std::optional<float> firstRow = index < itemCountPerRow ? std::optional<float>(0) : std::nullopt;
    const float side = TileSide();
    const ui::Handle<DailyController> self(*this);
    auto exposure = [self](int yMin, int yMax) {
        const DailyController* page = self.Get();
        return page && page->CheckItemExposed(yMin, yMax);
    };
    auto blank = [&](const char* name, float height, std::optional<float> topPadding) -> ui::Node* {
        ui::Node& item = listView.NewItem(name, topPadding);
        item.SizeDelta = {side, height};
        return &item;
    };
    if (std::shared_ptr<level::LevelData> item = _list->GetLevelData(index)) {
        if (index == 0) {
            ui::Node& tile = listView.NewItem("TodayItem", firstRow);
            tile.GetComponent<LevelItemController>()->ShowItem(std::move(item), level::ShowInPage::Daily, "Daily", 0,
                                                               exposure);
            return &tile;
        }
        switch (catalogue::KindOf(*item)) {
            case catalogue::DailyItemKind::MonthHeader: {
                ui::Node& header = listView.NewItem("MonthItem", 0.0f);
                const auto date = DateOf(item->LevelOnlineDate);
                const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(todayDate)};
                header.GetComponent<DailyMonthItem>()->SetMonth(date, date.year() != today.year());
                return &header;
            }
            case catalogue::DailyItemKind::MonthBlank: return blank("LevelEmpty", side, firstRow);
            case catalogue::DailyItemKind::HeaderBlank:
                return blank("MonthEmpty", DailyMonthItem::kHeight,
                             index < itemCountPerRow ? kFirstRowMonthBlankPadding : 0.0f);
            case catalogue::DailyItemKind::TodayBlank: return blank("TodayEmpty", TodayHeight(), firstRow);
            case catalogue::DailyItemKind::Level: {
                ui::Node& tile = listView.NewItem("LevelItem", firstRow);
                tile.SizeDelta = {side, side};
                tile.GetComponent<LevelItemController>()->ShowItem(std::move(item), level::ShowInPage::Daily, "Daily",
                                                                   index, exposure);
                return &tile;
            }
        }
        return nullptr;
    }
    const int loaded = static_cast<int>(_list->Count());
    const int past = index - loaded;
    const int blanks = (itemCountPerRow - loaded % itemCountPerRow) % itemCountPerRow;
    if (past < blanks) return blank("LevelEmpty", side, firstRow);
    if (past == blanks) return &NewFooter(listView);
    return nullptr;
}

ui::Node& DailyController::NewFooter(ui::RecyclingStaggeredGrid& grid) {
    ui::Node& footer = grid.NewItem("Footer");
    const float padding = _context.Bus.GetModel<app::AppModel>().ListPadding;
    const GridFooter markers = PlaceGridFooter(footer, grid.GetNode().Size().x - 2 * padding);
    loading = markers.loading;
    ending = markers.ending;
    SetIsEnding(_isEnding);
    return footer;
}

void DailyController::OnListLoadCompleted(bool) {
    if (!_list) return;
    ssvDailyList.SetItemCount(GridItemCount(), true);
    ssvDailyList.RefreshShownItems();
    SetIsEnding(_list->GetEnding());
}

void DailyController::SetIsEnding(bool isEnding) {
    _isEnding = isEnding;
    GridFooter{loading, ending}.Show(isEnding);
}

bool DailyController::CheckItemExposed(int yMin, int yMax) const {
    if (!GetNode().ActiveInHierarchy()) return false;
    const float grid = ssvDailyList.Content().AnchoredPosition.y;
    const float page = ssvDailyList.GetNode().Size().y;
    return grid <= static_cast<float>(yMin) && page + grid >= static_cast<float>(yMax);
}

}  // namespace hp::screens
