// LevelListController: one page of the library's category pager — the grid of one category's levels,
// followed by blank tiles that fill out the last row and a footer that says whether more levels are
// coming. The pager binds a page to a category with SetData each time it creates or recycles the page; the
// grid asks the category's list for each level it shows, which pages in more levels as the grid nears
// the end of those loaded, and the page grows the grid when they arrive. Owned by its node ("ListItem");
// main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "catalogue/CategoryData.h"
#include "platform/ui/Component.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Node.h"
#include "platform/ui/RecyclingStaggeredGrid.h"
#include "platform/ui/ScrollRect.h"
#include "screens/library/LevelListStaggered.h"
#include "screens/shell/ScreenContext.h"
#include "screens/tile/TileGrid.h"

namespace hp::screens {

class LevelListController : public ui::Component {
public:
    // Whether the page of a category index is the one on screen.
    using ListShowing = std::function<bool(int index)>;

    LevelListController(ui::Node& node, ScreenContext& context, LevelListStaggered& grid);

    // A page as the pager's template builds it: stretched vertically, as wide as the pager sets it.
    static std::unique_ptr<ui::Node> Build(ScreenContext& context);

    void SetData(const catalogue::CategoryData& categoryData, ui::ScrollRect& mainScroll, ui::ScrollRect& parentScroll,
                 ListShowing isShowing, std::int32_t index, std::int32_t noneExposeHeight, float minContentSize,
                 std::int32_t perRow);
    // The grid's factory.
    ui::Node* OnGetItemByItemIndex(ui::RecyclingStaggeredGrid& listView, int index);
    void OnListLoadCompleted(bool replaceAll);
    void RecordScrollPosition();
    // Whether a tile whose top and bottom lie at `yMin` and `yMax` of the grid's content is wholly on screen
    // below the header.
    bool CheckItemExposed(int yMin, int yMax) const;
    void SetIsEnding(bool isEnding);

    void OnEnable() override;

    const catalogue::CategoryData& Category() const { return categoryData; }
    std::int32_t Index() const { return index; }
    // The side of a tile: the grid's width shared by its columns.
    float TileSide() const;

    LevelListStaggered& ssvLevelListStaggered;
    // The markers of the footer shown last.
    ui::NodeHandle loading;
    ui::NodeHandle ending;
    ui::Handle<ui::ScrollRect> mainScroll;
    ui::Node& rectTransform;
    std::int32_t itemCountPerRow = 2;

private:
    void BindCompletion();
    ui::Node& NewFooter(ui::RecyclingStaggeredGrid& grid);

    ScreenContext& _context;
    catalogue::CategoryData categoryData;
    bool inited = false;
    ListShowing isShowing;
    std::int32_t noneExposeHeight = 0;
    std::int32_t index = 0;
    bool _isEnding = false;
};

}  // namespace hp::screens
