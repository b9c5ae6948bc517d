// DailyController: the daily page, the second home page — under the shared home header (title and settings
// button), one vertical staggered grid of the daily calendar: today's picture as a tile across the page,
// then month by month a header row with the month's name and that month's pictures, each marked with its
// day of the month, and a footer that says whether more days are loading. The item sequence, headers and
// blanks included, comes ready-made from DailyDataList; this page maps each item to a template, keeps the
// grid's count in step with the list and shows the footer's marker. Built once by its page resource
// ("UI/Daily"), started on its first activation once the launch has succeeded, shown and hidden at once as
// home pages are. Owned by its page's node; main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "catalogue/DailyModel.h"
#include "platform/async/Clock.h"
#include "platform/async/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Node.h"
#include "platform/ui/PageResources.h"
#include "platform/ui/RecyclingStaggeredGrid.h"
#include "screens/shell/ScreenContext.h"
#include "screens/shell/UIBaseController.h"

namespace hp::screens {

class DailyController : public UIBaseController {
public:
    // Item spacing above a header blank in the first row (the grid's own rule; none lies there today).
    static constexpr float kFirstRowMonthBlankPadding = -15;

    struct Parts {
        ui::RecyclingStaggeredGrid& ssvDailyList;
        ui::Button& buttonSetting;
    };

    DailyController(ui::Node& node, ScreenContext& context, Parts parts);

    // The page as the last child of `parent`, hidden, named "Daily".
    static ui::Node& Build(ui::Node& parent, ScreenContext& context);
    // Registers the page resource "UI/Daily".
    static void Register(ui::PageResources& pages, ScreenContext& context);

    // The first activation starts the page; later ones refresh the items shown.
    void OnEnable() override;

    void InitDailyList();
    // The grid's factory.
    ui::Node* OnGetItemByItemIndex(ui::RecyclingStaggeredGrid& listView, int index);
    void OnListLoadCompleted(bool replaceAll);
    void SetIsEnding(bool isEnding);
    // Whether a tile whose top and bottom lie at `yMin` and `yMax` of the grid's content is wholly on screen.
    bool CheckItemExposed(int yMin, int yMax) const;

    // The start has run: the grid exists.
    bool Started() const { return inited; }
    // The side of a square tile, and the heights of today's row and of a month's header row.
    float TileSide() const;
    float TodayHeight() const;

    ui::RecyclingStaggeredGrid& ssvDailyList;
    // The markers of the footer shown last.
    ui::NodeHandle loading;
    ui::NodeHandle ending;
    ui::Button& buttonSetting;
    ui::Node& rectTransform;

private:
    async::Task<void> Start();
    ui::Node& NewFooter(ui::RecyclingStaggeredGrid& grid);
    int GridItemCount() const;

    ScreenContext& _context;
    catalogue::DailyModel* dailyModel = nullptr;
    std::shared_ptr<catalogue::DailyDataList> _list;
    async::LocalTime todayDate;
    std::int32_t itemCountPerRow = 2;
    bool inited = false;
    bool _startRequested = false;
    bool _isEnding = false;
};

}  // namespace hp::screens
