/*
 * Checks the daily calendar page: how days and month headers are laid out, how the grid grows,
 * when tiles refresh, and which tiles count as seen. Each test sets the clock first, then makes
 * the list, then opens the page, since the layout depends on which day is today. The list made by
 * the fixture is shared with the page, so tests change its data or saves directly and look at the
 * grid's shown items afterwards.
 */
#include "screens/daily/DailyController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DailyFixture.h"
#include "platform/ui/Text.h"
#include "screens/daily/DailyMonthItem.h"
#include "screens/tile/LevelItemController.h"

namespace hp::screens::test {
namespace {

using namespace std::chrono;

class DailyControllerTest : public DailyTest {
protected:
    static std::string TextOf(const ui::Node& node, const char* path) {
        const ui::Node* found = node.Find(path);
        return found ? found->GetComponent<ui::Text>()->GetText() : "(none)";
    }

    // The texts of the month headers shown, top to bottom.
    static std::vector<std::string> Headers(DailyController& page) {
        // The indices are sorted, so the result does not depend on the order in which the grid
        // reports them. Items without a DailyMonthItem are skipped.
        std::vector<std::string> texts;
        std::vector<int> indices = page.ssvDailyList.ShownIndices();
        std::sort(indices.begin(), indices.end());
        for (int index : indices)
            if (const auto* header = page.ssvDailyList.ShownItem(index)->GetComponent<DailyMonthItem>())
                texts.push_back(header->textMonth.GetText());
        return texts;
    }
};

TEST_F(DailyControllerTest, TheCalendarShowsTodayAcrossThePageAndEachMonthUnderItsHeader) {
    SetToday(2026y / March / 10);
    MakeDaily({DailyLevel(2026y / March / 10), DailyLevel(2026y / March / 9), DailyLevel(2026y / March / 8),
               DailyLevel(2026y / February / 28)});
    DailyController& page = OpenDaily();

    // Two columns, read in pairs. March 10 is today and takes the first row with TodayEmpty beside
    // it, so the March header is followed only by the 9th and 8th. February has a single day, and
    // LevelEmpty fills the other half of its row.
    EXPECT_EQ(ShownNames(page), (std::vector<std::string>{"LevelItem", "TodayEmpty", "MonthHeader", "MonthEmpty",
                                                          "LevelItem", "LevelItem", "MonthHeader", "MonthEmpty",
                                                          "LevelItem", "LevelEmpty", "Footer"}));
    EXPECT_EQ(Headers(page), (std::vector<std::string>{"March", "February"}));

    // Today's tile reaches from the first column's left edge to the last column's right edge.
    ui::Node& today = *page.ssvDailyList.ShownItem(0);
    ui::Node& left = *page.ssvDailyList.ShownItem(4);
    ui::Node& right = *page.ssvDailyList.ShownItem(5);
    EXPECT_EQ(today.GetComponent<LevelItemController>()->BoundLevel()->Uuid(), "2026-03-10");
    EXPECT_FLOAT_EQ(today.AnchoredPosition.x, left.AnchoredPosition.x);
    EXPECT_FLOAT_EQ(today.Size().x, right.AnchoredPosition.x + right.Size().x - left.AnchoredPosition.x);
    // The full width is the canvas width less the list padding on both sides.
    EXPECT_FLOAT_EQ(today.Size().x, static_cast<float>(appModel->CanvasBaseWidth) - 2 * appModel->ListPadding);

    // Every tile carries its day of the month.
    EXPECT_EQ(TextOf(today, "DayBadge/Text"), "10");
    EXPECT_EQ(TextOf(left, "DayBadge/Text"), "9");
    EXPECT_EQ(TextOf(*page.ssvDailyList.ShownItem(8), "DayBadge/Text"), "28");
    EXPECT_EQ(page.ssvDailyList.ShownItem(8)->GetComponent<LevelItemController>()->Page(), level::ShowInPage::Daily);
}

TEST_F(DailyControllerTest, AMonthOfAnotherYearShowsItsYear) {
    SetToday(2027y / January / 2);
    MakeDaily(DaysBackFrom(2027y / January / 2, 4));
    DailyController& page = OpenDaily();
    // The four days are January 2 and 1 and December 31 and 30. January is in the clock's year and
    // stands alone, while December belongs to 2026 and gets its year.
    EXPECT_EQ(Headers(page), (std::vector<std::string>{"January", "December - 2026"}));
}

TEST_F(DailyControllerTest, ANewPageGrowsTheGridAndTheEndShowsTheEndMarker) {
    SetToday(2026y / March / 10);
    auto list = MakeDaily(DaysBackFrom(2026y / March / 10, 3));
    DailyController& page = OpenDaily();
    // Three days make six calendar entries: today, its empty neighbour, the March header, its
    // empty neighbour, and the 9th and 8th. The grid adds two items of its own.
    ASSERT_EQ(page.ssvDailyList.ItemCount(), 6 + 2);

    const std::string more = nlohmann::json::array({{{"paint_stamp", "2026-03-07"},
                                                     {"image512_link", ThumbUrl("2026-03-07")},
                                                     {"internet_calendar", DaySeconds(2026y / March / 7)}}})
                                 .dump();
    // The lambda captures nothing and takes the bytes by value, so the coroutine's own frame holds
    // them for as long as it runs.
    auto load = [](catalogue::DailyDataList& target, fs::Bytes bytes) -> async::Task<void> {
        co_await target.LoadLevelDataFromJson(std::move(bytes), false);
    };
    Run(load(*list, fs::Bytes(more.begin(), more.end())));
    // Loading into the list is a separate step from telling the page. March 7 falls in a month
    // that already has its header, so the calendar grows by one entry, from 6 to 7.
    page.OnListLoadCompleted(false);
    Step(500ms);
    EXPECT_EQ(page.ssvDailyList.ItemCount(), 7 + 2);
    EXPECT_EQ(ShownNames(page).back(), "Footer");
    EXPECT_TRUE(page.loading->ActiveSelf());
    EXPECT_FALSE(page.ending->ActiveSelf());

    page.SetIsEnding(true);
    EXPECT_FALSE(page.loading->ActiveSelf());
    EXPECT_TRUE(page.ending->ActiveSelf());
}

TEST_F(DailyControllerTest, TilesShowProgressMadeWhileThePageWasHiddenWhenItIsShownAgain) {
    SetToday(2026y / March / 10);
    auto list = MakeDaily(DaysBackFrom(2026y / March / 10, 3));
    DailyController& page = OpenDaily();
    page.GetNode().SetActive(false);
    // The save is changed in place and no event is sent, so the tile can show 37% only by reading
    // the save again when the page is shown.
    level::LevelSaveData& save = *list->GetLevelData(0)->LevelSave;
    save.LevelRate = 37;
    save.LevelPlaybackIndex = {1, 2, 3};

    page.GetNode().SetActive(true);
    Step(100ms);
    EXPECT_EQ(page.ssvDailyList.ShownItem(0)->GetComponent<LevelItemController>()->rateText.GetText(), "37%");
}

// A bottom one unit below the shown part of the grid.
constexpr int kPastTheView = -1;

// One tile position against one scroll offset. Top and bottom are measured downwards from the top
// of the grid's content, not from the visible edge.
struct ExposureCase {
    const char* name;
    float scrolled;  // the grid content's offset
    int top, bottom;
    bool active;
    bool exposed;
};

class DailyExposure : public DailyTest, public ::testing::WithParamInterface<ExposureCase> {};

TEST_P(DailyExposure, ATileCountsAsSeenOnlyWhollyInsideTheShownPage) {
    const auto& c = GetParam();
    SetToday(2026y / March / 10);
    // Forty days make the content long enough to be scrolled.
    MakeDaily(DaysBackFrom(2026y / March / 10, 40));
    DailyController& page = OpenDaily();
    const float height = page.ssvDailyList.GetNode().Size().y;
    page.ssvDailyList.Scroll().SetContentPosition({0, c.scrolled});
    // Stops any leftover movement, so that the offset stays at the case's value.
    page.ssvDailyList.Scroll().StopMovement();
    page.GetNode().SetActive(c.active);
    // The cast drops the fraction and the added 1 then passes the edge: a height of 900.5 with no
    // scrolling gives 901. The real height is known only once the page is open, hence the marker
    // value in the table.
    const int bottom = c.bottom == kPastTheView ? static_cast<int>(height + c.scrolled) + 1 : c.bottom;
    EXPECT_EQ(page.CheckItemExposed(c.top, bottom), c.exposed);
}

// With 100 units scrolled away, a top of 50 is 50 units above the visible part, while a top of 120
// is 20 units inside it. The last case repeats the first one's numbers on a hidden page, so only
// the page's state differs.
INSTANTIATE_TEST_SUITE_P(Cases, DailyExposure,
                         ::testing::Values(ExposureCase{"AtTheTop", 0, 2, 300, true, true},
                                           ExposureCase{"CutByTheBottomEdge", 0, 2, kPastTheView, true, false},
                                           ExposureCase{"ScrolledPastItsTop", 100, 50, 300, true, false},
                                           ExposureCase{"ScrolledDownToIt", 100, 120, 400, true, true},
                                           ExposureCase{"OnAHiddenPage", 0, 2, 300, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hp::screens::test
