// Nested scroll areas as the library and the gallery build them: a vertical main area whose content is a
// header above a horizontal pager, each page a vertical grid that routes its drags. The finger decides
// who moves; a fling passes from one area to the other at their edges.
#include <gtest/gtest.h>

#include <vector>

#include "ScrollTestScene.h"
#include "platform/ui/RecyclingList.h"
#include "platform/ui/RecyclingStaggeredGrid.h"
#include "platform/ui/ScrollRect.h"

namespace hp::ui {
namespace {

constexpr float kHeader = 100;
constexpr float kMainRange = kHeader + 1;  // how far the main area scrolls: the header and one unit

class ScrollNestingTest : public test::ScrollSceneTest {
protected:
    // With `withMainArea` false, the gallery's shape: the pager fills the canvas and grids scroll alone.
    void Build(bool withMainArea) {
        Node* pagerParent = &Root();
        float pagerTop = 0;
        if (withMainArea) {
            Node& area = Root().AddChild("Main");
            area.Stretch();
            main = &area.AddComponent<ScrollRect>(ScrollSettings{.Horizontal = false, .FlingScale = 1 / 0.3f});
            Node& content = Band(area, "MainContent", 0, kHeader + 585 + 1);
            main->SetContent(content);
            Solid(Band(content, "Header", 0, kHeader));
            pagerParent = &content;
            pagerTop = kHeader;
        }
        Node& pagerNode = Band(*pagerParent, "Pager", pagerTop, 585);
        pager = &pagerNode.AddComponent<RecyclingList>();
        pager->RegisterTemplate("ListItem", [this] { return MakePage(); });
        pager->Init(3, [](RecyclingList& list, int) { return &list.NewItem("ListItem"); },
                    {.SnapSpeedThreshold = 300, .SmoothTime = 0.12f, .Distances = {5, -1, 5, -1}});
        Frames(1);
    }

    std::unique_ptr<Node> MakePage() {
        auto page = std::make_unique<Node>("ListItem");
        page->SetAnchors({0, 0}, {0, 1});
        page->SizeDelta = {270, 0};
        Node& node = page->AddChild("Grid");
        node.Stretch();
        auto& grid = node.AddComponent<RecyclingStaggeredGrid>();
        grid.Scroll().Settings().FlingScale = 1 / 0.3f;
        grid.Scroll().m_IsChild = main != nullptr;
        grid.Scroll().SetDragRoute(&pager->Scroll(), main);
        grid.Scroll().EndDragAction = [this] { ++dragsEnded; };
        grid.RegisterTemplate("Tile", [] {
            auto tile = std::make_unique<Node>("Tile");
            tile->SizeDelta = {130, 100};
            Solid(*tile);
            return tile;
        });
        grid.Init(200, {.Placement = {.Columns = 2, .ColumnSpacing = 10}},
                  [](RecyclingStaggeredGrid& g, int) { return &g.NewItem("Tile"); });
        grids.push_back(&grid);
        return page;
    }

    // The grid of the page the pager shows.
    RecyclingStaggeredGrid& Grid() {
        Node* page = pager->ShownItem(pager->SnapNearestIndex());
        return *page->GetComponentInChildren<RecyclingStaggeredGrid>();
    }
    float MainTop() const { return main->ContentPosition().y; }
    float GridTop() { return Grid().Scroll().ContentPosition().y; }

    ScrollRect* main = nullptr;
    RecyclingList* pager = nullptr;
    std::vector<RecyclingStaggeredGrid*> grids;
    int dragsEnded = 0;
};

TEST_F(ScrollNestingTest, AnUpwardDragRollsTheHeaderAwayAndThenScrollsTheGrid) {
    Build(true);
    Press({60, 300});
    Move({0, 60}, 6);  // the first move starts the drag; the header rolls with the five after it
    EXPECT_FLOAT_EQ(MainTop(), 50);
    EXPECT_EQ(GridTop(), 0);
    Move({0, 240}, 24);
    // The move that reaches the end goes a little past it, against the rubber band, and stays there
    // while the grid takes the moves.
    EXPECT_GE(MainTop(), kMainRange);
    EXPECT_LT(MainTop(), kMainRange + 6);
    EXPECT_GT(GridTop(), 150);
    EXPECT_LE(GridTop(), 295 - kMainRange);
    Release();
    Frames(60);
    EXPECT_NEAR(MainTop(), kMainRange, 0.05);
    EXPECT_EQ(dragsEnded, 1);
}

TEST_F(ScrollNestingTest, ADownwardDragScrollsTheGridBackToItsTopBeforeTheHeaderReturns) {
    Build(true);
    main->SetContentPosition({0, kMainRange});
    Grid().Scroll().SetContentPosition({0, 200});
    Frames(2);
    Press({60, 300});
    bool headerMovedEarly = false;
    for (int step = 0; step < 40; ++step) {
        Move({0, -10}, 1);
        if (GridTop() > 0.5f && MainTop() < kMainRange - 0.5f) headerMovedEarly = true;
    }
    EXPECT_FALSE(headerMovedEarly);
    EXPECT_LE(GridTop(), 0);
    EXPECT_GT(GridTop(), -6) << "at most the last move's rubber band past the grid's top";
    EXPECT_LT(MainTop(), kMainRange - 100) << "the header came back once the grid was at its top";
    Release();
    Frames(60);
    EXPECT_NEAR(main->VerticalNormalizedPosition(), 1, 1e-3);
    EXPECT_NEAR(GridTop(), 0, 0.05);
}

TEST_F(ScrollNestingTest, AMostlyHorizontalDragOnAGridTurnsThePage) {
    Build(true);
    Press({200, 300});
    Move({-150, 30}, 30);
    EXPECT_FLOAT_EQ(pager->Content().AnchoredPosition.x, -145);
    EXPECT_EQ(MainTop(), 0);
    EXPECT_EQ(GridTop(), 0);
    Release();
    Frames(60);
    EXPECT_EQ(pager->SnapNearestIndex(), 1);
    EXPECT_FLOAT_EQ(pager->Content().AnchoredPosition.x, -270);
    EXPECT_EQ(dragsEnded, 1) << "the end of a drag that went to the pager reaches the grid's action too";
}

TEST_F(ScrollNestingTest, AnUpwardFlingRollsTheHeaderAwayAndCarriesOnInTheGrid) {
    Build(true);
    Drag({60, 200}, {0, 60}, 4);
    ASSERT_LT(MainTop(), kMainRange);
    Frames(90);
    EXPECT_NEAR(MainTop(), kMainRange, 0.05);
    EXPECT_GT(GridTop(), 100) << "the grid took over the fling";
}

TEST_F(ScrollNestingTest, ADownwardFlingInTheGridBringsTheHeaderBackOnceAtTheTop) {
    Build(true);
    main->SetContentPosition({0, kMainRange});
    Grid().Scroll().SetContentPosition({0, 80});
    Frames(2);
    Drag({60, 400}, {0, -60}, 4);
    Frames(90);
    EXPECT_NEAR(GridTop(), 0, 0.05);
    EXPECT_LT(MainTop(), kMainRange - 20) << "the main area took over the fling";
}

TEST_F(ScrollNestingTest, AGridLeftPastItsTopSpringsBackWhetherOrNotTheMainAreaDrivesIt) {
    Build(true);
    auto& grid = Grid().Scroll();
    for (ScrollRect* parent : {static_cast<ScrollRect*>(nullptr), main}) {
        main->SetChildScrollRect(parent ? &grid : nullptr);
        grid.SetContentPosition({0, -50});
        Frames(60);
        EXPECT_NEAR(grid.ContentPosition().y, 0, 0.05) << (parent ? "driven by the main area" : "on its own");
    }
}

TEST_F(ScrollNestingTest, WithoutAMainAreaAVerticalDragScrollsTheGridAndAHorizontalOneThePager) {
    Build(false);
    Press({60, 300});
    Move({0, 100}, 10);
    EXPECT_FLOAT_EQ(GridTop(), 90);
    Release();
    Frames(120);
    const float scrolled = GridTop();
    Press({200, 300});
    Move({-150, 0}, 30);
    Release();
    Frames(60);
    EXPECT_EQ(pager->SnapNearestIndex(), 1);
    EXPECT_EQ(grids.front()->Scroll().ContentPosition().y, scrolled);
    EXPECT_EQ(dragsEnded, 2);
}

}  // namespace
}  // namespace hp::ui
