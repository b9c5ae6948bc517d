// The staggered grid as a widget: where items go, what stays alive while scrolling, count changes and
// refreshes.
#include "platform/ui/RecyclingStaggeredGrid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ScrollTestScene.h"

namespace hp::ui {
namespace {

class RecyclingStaggeredGridTest : public test::ScrollSceneTest {
protected:
    // A grid over the whole canvas (270 × 585): two columns of 120 at x 10 and 140.
    RecyclingStaggeredGrid& Grid(int count, float minContentSize = 0) {
        Node& node = Root().AddChild("Grid");
        node.Stretch();
        auto& grid = node.AddComponent<RecyclingStaggeredGrid>();
        grid.RegisterTemplate("Tile", [] {
            auto tile = std::make_unique<Node>("Tile");
            Solid(*tile);
            return tile;
        });
        StaggeredGridLayout layout;
        layout.Placement = {.Columns = 2, .PaddingLeft = 10, .PaddingRight = 10, .ColumnSpacing = 10};
        layout.Distances = {10, 5, 140, 130};
        grid.Init(
            count, layout,
            [this](RecyclingStaggeredGrid& g, int index) -> Node* {
                made.push_back(index);
                const float height = HeightOf(index);
                if (height < 0) return nullptr;
                Node& tile = g.NewItem("Tile", index == paddedIndex ? std::optional(-15.0f) : std::nullopt);
                tile.SizeDelta = {120, height};
                return &tile;
            },
            minContentSize);
        return grid;
    }
    float HeightOf(int index) const {
        return static_cast<std::size_t>(index) < heights.size() ? heights[static_cast<std::size_t>(index)] : 100.0f;
    }

    std::vector<float> heights;  // negative: no item; past the end: 100
    int paddedIndex = -1;
    std::vector<int> made;
};

TEST_F(RecyclingStaggeredGridTest, ItemsGoToTheShortestColumnAndTheLowestColumnWinsATie) {
    heights = {100, 100, 50, 80, 30, 10, 5};
    auto& grid = Grid(7);
    const std::vector<float> x{10, 140, 10, 140, 10, 10, 140};
    const std::vector<float> y{0, 0, -100, -100, -150, -180, -180};
    for (int index = 0; index < 7; ++index) {
        Node* item = grid.ShownItem(index);
        ASSERT_NE(item, nullptr) << "item " << index;
        EXPECT_EQ(item->AnchoredPosition.x, x[static_cast<std::size_t>(index)]) << "item " << index;
        EXPECT_EQ(item->AnchoredPosition.y, y[static_cast<std::size_t>(index)]) << "item " << index;
    }
    EXPECT_EQ(grid.Content().SizeDelta.y, 190);
}

TEST_F(RecyclingStaggeredGridTest, AnItemsOwnTopPaddingAndTheMinimumContentSizeApply) {
    heights = {100, 40, -1};
    paddedIndex = 1;
    auto& grid = Grid(3, 700);
    EXPECT_EQ(grid.ShownItem(1)->AnchoredPosition.y, 15);
    EXPECT_EQ(grid.ShownItem(2), nullptr) << "an index without an item takes no room";
    EXPECT_EQ(grid.Content().SizeDelta.y, 700);
    EXPECT_FLOAT_EQ(grid.Scroll().VerticalNormalizedPosition(), 1);
}

TEST_F(RecyclingStaggeredGridTest, ScrollingTenThousandItemsKeepsTheLiveItemsAndNodesBounded) {
    heights.resize(10000);
    std::uint32_t state = 7;
    for (float& h : heights) {
        state = state * 1664525u + 1013904223u;
        h = 100.0f + static_cast<float>((state >> 16) % 200);
    }
    auto& grid = Grid(10000);
    // Per column at most (585 + 10 + 140) / 100 + 2 items; each of them a node of its own.
    const std::size_t bound = 2 * (735 / 100 + 2);
    std::size_t most = 0;
    for (int frame = 0; grid.Scroll().VerticalNormalizedPosition() > 0; ++frame) {
        grid.Scroll().SetContentPosition({0, 450.0f * static_cast<float>(frame)});
        Frames(1);
        most = std::max(most, grid.ShownIndices().size());
        ASSERT_LT(frame, 5000);
    }
    EXPECT_LE(most, bound);
    EXPECT_LE(grid.Pool().BuiltCount(), static_cast<int>(bound) + 2);
    EXPECT_EQ(grid.ShownIndices().back(), 9999);
    for (int index : grid.ShownIndices()) {
        EXPECT_EQ(grid.ShownItem(index)->AnchoredPosition.y, -grid.Placement(index)->Top) << "item " << index;
    }
}

TEST_F(RecyclingStaggeredGridTest, ACountChangeKeepsThePositionOrStartsAgainAtTheTop) {
    auto& grid = Grid(20);  // ten rows of 100
    grid.Scroll().SetContentPosition({0, 400});
    Frames(1);
    ASSERT_EQ(grid.ShownIndices().back(), 19);
    grid.SetItemCount(40, true);
    EXPECT_EQ(grid.Scroll().ContentPosition().y, 400);
    EXPECT_EQ(grid.ShownIndices().back(), 23) << "rows down to 400 + 585 + 130 units";
    EXPECT_EQ(grid.Content().SizeDelta.y, 1200);

    made.clear();
    grid.SetItemCount(10, false);
    EXPECT_EQ(grid.Scroll().ContentPosition().y, 0);
    EXPECT_EQ(grid.ShownIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(made.front(), 0) << "measured anew from the top";
    EXPECT_EQ(grid.Content().SizeDelta.y, 500);
}

TEST_F(RecyclingStaggeredGridTest, ARefreshMakesTheShownItemsAgainWithTheirNewSizes) {
    auto& grid = Grid(40);
    const auto shown = grid.ShownIndices();
    made.clear();
    heights = {300};
    grid.RefreshShownItems();
    EXPECT_EQ(made, shown);
    EXPECT_EQ(grid.ShownItem(0)->SizeDelta.y, 300);
    EXPECT_EQ(grid.ShownItem(2)->AnchoredPosition.x, 140) << "the taller first item sends item 2 to column 1";
    EXPECT_EQ(grid.ShownItem(2)->AnchoredPosition.y, -100);
}

TEST_F(RecyclingStaggeredGridTest, AFlickScrollsTheGridAndItsItemsFollow) {
    auto& grid = Grid(200);
    Drag({70, 100}, {0, 200}, 8);
    Frames(30);
    const float top = grid.Scroll().ContentPosition().y;
    EXPECT_GT(top, 300);
    EXPECT_EQ(grid.ShownIndices().front(), 2 * static_cast<int>((top - 10) / 100)) << "at " << top;
}

}  // namespace
}  // namespace hp::ui
