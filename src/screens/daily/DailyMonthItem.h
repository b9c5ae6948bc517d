// DailyMonthItem: the header of a month on the daily page — the month's name, and the year after " - " for
// a month of another year than today's. Spans the grid's width and stands alone in its row. Owned by its
// node ("MonthHeader", made by the grid's "MonthItem" template); main thread only.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/ui/Component.h"
#include "platform/ui/Node.h"
#include "platform/ui/Text.h"
#include "screens/shell/ScreenContext.h"

namespace hp::screens {

class DailyMonthItem : public ui::Component {
public:
    // Room above the name, which parts it from the tiles of the month before.
    static constexpr float kHeight = 104;

    DailyMonthItem(ui::Node& node, ScreenContext& context, ui::Text& textMonth);

    // A header `width` wide, with no month yet.
    static std::unique_ptr<ui::Node> Build(ScreenContext& context, float width);

    void SetMonth(std::chrono::year_month_day date, bool showYear);

    ui::Text& textMonth;

private:
    ScreenContext& _context;
};

// The header's text: the localised name of the month and, when `showYear`, " - " and the year.
std::string MonthHeaderText(std::chrono::year_month_day date, bool showYear, const i18n::Localization& localization);

}  // namespace hp::screens
