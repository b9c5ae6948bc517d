#include "platform/ui/detail/StaggeredLayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace hp::ui::detail {
namespace {

struct PlacementCase {
    const char* name;
    int columns;
    std::vector<float> heights;  // negative: the index has no item
    std::vector<int> columnsExpected;
    std::vector<float> topsExpected;
};

class ShortestColumn : public testing::TestWithParam<PlacementCase> {};

TEST_P(ShortestColumn, EachItemGoesToTheShortestColumnAndTheLowestIndexWinsATie) {
    const auto& c = GetParam();
    StaggeredLayout layout({.Columns = c.columns});
    std::vector<int> columns;
    std::vector<float> tops;
    for (std::size_t i = 0; i < c.heights.size(); ++i) {
        const int index = static_cast<int>(i);
        layout.Place(index, c.heights[i] < 0 ? std::nullopt : std::optional(StaggeredItemSize{c.heights[i]}));
        auto placement = layout.Placement(index);
        columns.push_back(placement ? placement->Column : -1);
        tops.push_back(placement ? placement->Top : -1);
    }
    EXPECT_EQ(columns, c.columnsExpected);
    EXPECT_EQ(tops, c.topsExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Heights, ShortestColumn,
    testing::Values(
        PlacementCase{
            "TwoColumns", 2, {100, 100, 50, 80, 30, 10, 5}, {0, 1, 0, 1, 0, 0, 1}, {0, 0, 100, 100, 150, 180, 180}},
        PlacementCase{"ATallFirstItem",
                      3,
                      {300, 100, 100, 100, 100, 100, 100, 40},
                      {0, 1, 2, 1, 2, 1, 2, 0},
                      {0, 0, 0, 100, 100, 200, 200, 300}},
        PlacementCase{"EqualHeightsFillRows", 3, {60, 60, 60, 60, 60, 60}, {0, 1, 2, 0, 1, 2}, {0, 0, 0, 60, 60, 60}},
        PlacementCase{"NoItemTakesNoRoom", 2, {100, -1, 50, 70}, {0, -1, 1, 1}, {0, -1, 0, 50}},
        PlacementCase{"OneColumnIsAList", 1, {10, 20, 30}, {0, 0, 0}, {0, 10, 30}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST(StaggeredLayoutTest, PaddingSpacingAndAnItemsOwnTopPaddingPlaceItsTop) {
    StaggeredLayout layout({.Columns = 2, .PaddingTop = 30, .PaddingBottom = 40, .ItemSpacing = 12});
    layout.Place(0, StaggeredItemSize{200});
    layout.Place(1, StaggeredItemSize{100, -15.0f});
    layout.Place(2, StaggeredItemSize{50});  // column 1 ends at 30 - 15 + 100 = 115
    layout.Place(3, StaggeredItemSize{10, 0.0f});
    EXPECT_EQ(layout.Placement(0)->Top, 42);
    EXPECT_EQ(layout.Placement(1)->Top, 15);
    EXPECT_EQ(layout.Placement(2)->Column, 1);
    EXPECT_EQ(layout.Placement(2)->Top, 127);
    EXPECT_EQ(layout.Placement(3)->Column, 1);
    EXPECT_EQ(layout.Placement(3)->Top, 177);
    EXPECT_EQ(layout.ContentHeight(), 242 + 40);
    EXPECT_EQ(layout.ContentHeight(1000), 1000);
}

TEST(StaggeredLayoutTest, ColumnsShareTheWidthInsideThePadding) {
    StaggeredLayout layout({.Columns = 2, .PaddingLeft = 20, .PaddingRight = 20, .ColumnSpacing = 10});
    EXPECT_EQ(layout.ColumnWidth(750), 350);
    EXPECT_EQ(layout.ColumnLeft(0, 750), 20);
    EXPECT_EQ(layout.ColumnLeft(1, 750), 380);
    StaggeredLayout tablet({.Columns = 3, .PaddingLeft = 21, .PaddingRight = 21});
    EXPECT_EQ(tablet.ColumnWidth(1125) * 3, 1083);
}

TEST(StaggeredLayoutTest, ANewMeasurementPlacesEveryLaterItemAgain) {
    StaggeredLayout layout({.Columns = 2});
    for (int i = 0; i < 4; ++i) layout.Place(i, StaggeredItemSize{100});
    EXPECT_EQ(layout.Placement(2)->Column, 0);
    layout.Place(0, StaggeredItemSize{300});  // column 0 is now the longer one
    EXPECT_EQ(layout.Placement(2)->Column, 1);
    EXPECT_EQ(layout.Placement(2)->Top, 100);
    EXPECT_EQ(layout.Placement(3)->Column, 1);
    EXPECT_EQ(layout.Placement(3)->Top, 200);
    EXPECT_EQ(layout.NextStart(), 300);
    EXPECT_EQ(layout.ShortestColumn(), 0);
}

TEST(StaggeredLayoutTest, ForgettingLeavesTheColumnsAsTheKnownItemsMadeThem) {
    StaggeredLayout layout({.Columns = 2, .PaddingTop = 5});
    for (float height : {100.0f, 40.0f, 40.0f, 40.0f}) layout.Place(layout.KnownCount(), StaggeredItemSize{height});
    layout.Forget(2);
    EXPECT_EQ(layout.KnownCount(), 2);
    EXPECT_EQ(layout.NextStart(), 45);
    layout.Place(2, StaggeredItemSize{10});
    EXPECT_EQ(layout.Placement(2)->Column, 1);
    layout.Forget(0);
    EXPECT_EQ(layout.KnownCount(), 0);
    EXPECT_EQ(layout.ContentHeight(), 5);
}

}  // namespace
}  // namespace hp::ui::detail
