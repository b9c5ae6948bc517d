/*
 * Builds the month header's node and words its text. Build lays the node out with an empty label
 * and hands that label to the component; SetMonth later fills it with what MonthHeaderText makes
 * from the bus's localization service.
 */
#include "screens/daily/DailyMonthItem.h"

#include <cstdio>

#include "app/AppUtil.h"
#include "platform/ui/Theme.h"
#include "screens/shell/Layout.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr float kTextHeight = 56;
constexpr float kTextBottom = theme::Spacing(2);

}  // namespace

DailyMonthItem::DailyMonthItem(ui::Node& node, ScreenContext& context, ui::Text& textMonth_)
    : Component(node), textMonth(textMonth_), _context(context) {}

std::unique_ptr<ui::Node> DailyMonthItem::Build(ScreenContext& context, float width) {
    auto header = std::make_unique<ui::Node>("MonthHeader");
    header->SetAnchors({0, 1}, {0, 1});
    header->Pivot = {0, 1};
    header->SizeDelta = {width, kHeight};
    // The band's top is worked back from the header's height, so that the text ends kTextBottom
    // above the header's lower edge.
    ui::Text& text = Label(Band(*header, "Text", kHeight - kTextBottom - kTextHeight, kTextHeight), "",
                           theme::kTextTitle, theme::kText, true, ui::TextAnchor::LowerLeft);
    header->AddComponent<DailyMonthItem>(context, text);
    return header;
}

void DailyMonthItem::SetMonth(std::chrono::year_month_day date, bool showYear) {
    textMonth.SetText(MonthHeaderText(date, showYear, *_context.Bus.Services().localization));
}

std::string MonthHeaderText(std::chrono::year_month_day date, bool showYear, const i18n::Localization& localization) {
    std::string text = app::AppUtil::GetMonthText(static_cast<int>(static_cast<unsigned>(date.month())), localization);
    if (!showYear) return text;
    char year[16];
    // Years are padded to four digits, so 987 reads "0987"; 16 characters hold any value
    // std::chrono::year can have.
    std::snprintf(year, sizeof year, "%04d", static_cast<int>(date.year()));
    return text + " - " + year;
}

}  // namespace hp::screens
