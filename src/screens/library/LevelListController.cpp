#include "screens/library/LevelListController.h"

#include <optional>
#include <utility>

#include "app/AppModel.h"
#include "level/ShowInPage.h"
#include "screens/library/LibraryGeometry.h"
#include "screens/shell/Layout.h"
#include "screens/tile/LevelItemController.h"
#include "screens/tile/TileGrid.h"
#include "screens/tile/TilePlaceholder.h"

namespace hp::screens {

namespace {

ui::RecyclingDistances GridDistances() {
    return {.RecycleLeading = 10, .CreateLeading = 5, .RecycleTrailing = 140, .CreateTrailing = 130};
}

}  // namespace

LevelListController::LevelListController(ui::Node& node, ScreenContext& context, LevelListStaggered& grid)
    : Component(node), ssvLevelListStaggered(grid), rectTransform(node), _context(context) {
    ui::RecyclingStaggeredGrid& view = grid.Grid();
    view.RegisterTemplate("LevelItem", [&context] { return LevelItemController::Build(context, 100); });
    view.RegisterTemplate("EmptyBig", [] { return std::make_unique<ui::Node>("EmptyBig"); });
    view.RegisterTemplate("Placeholder", [] { return BuildPlaceholderTile(); });
    view.RegisterTemplate("Empty", [&context] { return BuildGridFooter(context, "Empty"); });
}

std::unique_ptr<ui::Node> LevelListController::Build(ScreenContext& context) {
    auto page = std::make_unique<ui::Node>("ListItem");
    page->SetAnchors({0, 0}, {0, 1});
    page->Pivot = {0, 0.5f};
    page->SizeDelta = {0, 0};
    ui::Node& gridNode = Stretched(*page, "Grid");
    // Drags that start between the tiles belong to the grid too.
    HitArea(gridNode);
    auto& grid = gridNode.AddComponent<LevelListStaggered>();
    page->AddComponent<LevelListController>(context, grid);
    return page;
}

void LevelListController::SetData(const catalogue::CategoryData& categoryData_, ui::ScrollRect& mainScroll_,
                                  ui::ScrollRect& parentScroll_, ListShowing isShowing_, std::int32_t index_,
                                  std::int32_t noneExposeHeight_, float minContentSize, std::int32_t perRow) {
    ui::Node* mainContent = mainScroll_.Content();
    rectTransform.SizeDelta = {mainContent ? mainContent->Size().x : rectTransform.Size().x, 0};
    categoryData = categoryData_;
    mainScroll = ui::Handle<ui::ScrollRect>(mainScroll_);
    isShowing = std::move(isShowing_);
    index = index_;
    noneExposeHeight = noneExposeHeight_;
    itemCountPerRow = perRow;

    auto& appModel = _context.Bus.GetModel<app::AppModel>();
    ui::StaggeredGridLayout layout{.Placement = {.Columns = perRow,
                                                 .PaddingLeft = appModel.ListPadding,
                                                 .PaddingRight = appModel.ListPadding,
                                                 .PaddingTop = kGridTop,
                                                 .PaddingBottom = 0,
                                                 .ColumnSpacing = kGridSpacing,
                                                 .ItemSpacing = kGridSpacing},
                                   .Distances = GridDistances()};
    ssvLevelListStaggered.SetRoute(parentScroll_, mainScroll_, [this] { RecordScrollPosition(); });
    BindCompletion();

    catalogue::LevelDataList& list = *categoryData.LevelDataList;
    const int count = GridItemCount(static_cast<int>(list.Count()), itemCountPerRow, !list.GetEnding());
    ui::RecyclingStaggeredGrid& grid = ssvLevelListStaggered.Grid();
    if (!inited) {
        grid.Init(
            count, layout, [this](ui::RecyclingStaggeredGrid& view, int at) { return OnGetItemByItemIndex(view, at); },
            minContentSize);
        inited = true;
    } else {
        grid.SetItemCount(count, true);
        grid.RefreshShownItems();
    }
    grid.Content().AnchoredPosition = {0, list.ScrollPosition};
    ssvLevelListStaggered.Scroll().forceUpdate = true;
    SetIsEnding(list.GetEnding());
}

void LevelListController::BindCompletion() {
    const ui::Handle<LevelListController> self(*this);
    categoryData.LevelDataList->SetCompletedCallback([self](bool replaceAll) {
        if (LevelListController* page = self.Get()) page->OnListLoadCompleted(replaceAll);
    });
}

float LevelListController::TileSide() const {
    return GridTileSide(ssvLevelListStaggered.GetNode().Size().x, _context.Bus.GetModel<app::AppModel>().ListPadding,
                        itemCountPerRow);
}

ui::Node* LevelListController::OnGetItemByItemIndex(ui::RecyclingStaggeredGrid& listView, int at) {
    if (at < 0 || !categoryData.LevelDataList) return nullptr;
    catalogue::LevelDataList& list = *categoryData.LevelDataList;
    // The first row starts at the grid's top; the rows below keep the spacing.
    const std::optional<float> topPadding = at < itemCountPerRow ? std::optional<float>(0) : std::nullopt;
    const float side = TileSide();
    if (std::shared_ptr<level::LevelData> level = list.GetLevelData(at)) {
        ui::Node& tile = listView.NewItem("LevelItem", topPadding);
        tile.SizeDelta = {side, side};
        const ui::Handle<LevelListController> self(*this);
        tile.GetComponent<LevelItemController>()->ShowItem(std::move(level), level::ShowInPage::Library,
                                                           categoryData.Name, at, [self](int yMin, int yMax) {
                                                               const LevelListController* page = self.Get();
                                                               return page && page->CheckItemExposed(yMin, yMax);
                                                           });
        return &tile;
    }
    switch (GridSlotAt(at, static_cast<int>(list.Count()), itemCountPerRow, !list.GetEnding())) {
        case GridSlot::Filler: {
            ui::Node& filler = listView.NewItem("EmptyBig", topPadding);
            filler.SizeDelta = {side, side};
            return &filler;
        }
        case GridSlot::Placeholder: {
            ui::Node& placeholder = listView.NewItem("Placeholder", topPadding);
            placeholder.SizeDelta = {side, side};
            return &placeholder;
        }
        case GridSlot::Footer: return &NewFooter(listView);
        case GridSlot::Level:
        case GridSlot::None: break;
    }
    return nullptr;
}

ui::Node& LevelListController::NewFooter(ui::RecyclingStaggeredGrid& grid) {
    ui::Node& footer = grid.NewItem("Empty");
    const float padding = _context.Bus.GetModel<app::AppModel>().ListPadding;
    const GridFooter markers = PlaceGridFooter(footer, grid.GetNode().Size().x - 2 * padding);
    loading = markers.loading;
    ending = markers.ending;
    SetIsEnding(_isEnding);
    return footer;
}

void LevelListController::OnListLoadCompleted(bool) {
    if (!categoryData.LevelDataList) return;
    catalogue::LevelDataList& list = *categoryData.LevelDataList;
    ui::RecyclingStaggeredGrid& grid = ssvLevelListStaggered.Grid();
    grid.SetItemCount(GridItemCount(static_cast<int>(list.Count()), itemCountPerRow, !list.GetEnding()), true);
    grid.RefreshShownItems();
    SetIsEnding(list.GetEnding());
}

void LevelListController::RecordScrollPosition() {
    if (categoryData.LevelDataList)
        categoryData.LevelDataList->ScrollPosition = ssvLevelListStaggered.Grid().Content().AnchoredPosition.y;
}

bool LevelListController::CheckItemExposed(int yMin, int yMax) const {
    if (!isShowing || !isShowing(index)) return false;
    const ui::ScrollRect* main = mainScroll.Get();
    if (!main || !main->Content()) return false;
    const float grid = ssvLevelListStaggered.Grid().Content().AnchoredPosition.y;
    const float header = main->Content()->AnchoredPosition.y;
    const float page = rectTransform.Size().y;
    return grid <= static_cast<float>(yMin) &&
           page + header - static_cast<float>(noneExposeHeight) + grid >= static_cast<float>(yMax);
}

void LevelListController::SetIsEnding(bool isEnding) {
    _isEnding = isEnding;
    // While placeholders stand for the first levels, they say enough.
    const bool levels = categoryData.LevelDataList && categoryData.LevelDataList->Count() > 0;
    GridFooter{loading, ending}.Show(isEnding, !levels);
}

void LevelListController::OnEnable() {
    if (inited) ssvLevelListStaggered.Grid().RefreshShownItems();
}

}  // namespace hp::screens
