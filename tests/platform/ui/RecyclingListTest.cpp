// The pager under a finger and under code: settling on pages, jumps and nudges, recycled pages.
#include "platform/ui/RecyclingList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ScrollTestScene.h"

namespace hp::ui {
namespace {

constexpr float kPage = 270;

class RecyclingListTest : public test::ScrollSceneTest {
protected:
    // Five pages over the whole canvas, with the library's settings.
    RecyclingList& Pager(int pages = 5) {
        Node& node = Root().AddChild("Pager");
        node.Stretch();
        auto& pager = node.AddComponent<RecyclingList>();
        pager.RegisterTemplate("ListItem", [] {
            auto page = std::make_unique<Node>("ListItem");
            page->SetAnchors({0, 0}, {0, 1});
            page->SizeDelta = {kPage, 0};
            Solid(*page);
            return page;
        });
        pager.OnSnapNearestChanged = [this](RecyclingList&, int page) { nearest.push_back(page); };
        pager.OnSnapFinished = [this](RecyclingList&, int page) { finished.push_back(page); };
        pager.Init(pages,
                   [this](RecyclingList& list, int index) {
                       made.push_back(index);
                       return &list.NewItem("ListItem");
                   },
                   {.SnapSpeedThreshold = 300, .SmoothTime = 0.12f, .Distances = {5, -1, 5, -1}});
        return pager;
    }
    int FramesUntilFinished(int limit = 300) {
        const auto before = finished.size();
        for (int frame = 1; frame <= limit; ++frame) {
            Frames(1);
            if (finished.size() > before) return frame;
        }
        return -1;
    }

    std::vector<int> nearest;
    std::vector<int> finished;
    std::vector<int> made;
};

TEST_F(RecyclingListTest, APagerStartsOnItsFirstPageAndSaysSo) {
    auto& pager = Pager();
    EXPECT_EQ(pager.ShownIndices(), std::vector<int>{0}) << "a creation distance of -1 makes no neighbour at rest";
    EXPECT_EQ(pager.SnapNearestIndex(), -1);
    Frames(1);
    EXPECT_EQ(pager.SnapNearestIndex(), 0);
    EXPECT_EQ(nearest, std::vector<int>{0});
    EXPECT_EQ(finished, std::vector<int>{0});
}

TEST_F(RecyclingListTest, ASlowSwipePastHalfAPageSettlesOnTheNextPage) {
    auto& pager = Pager();
    Frames(1);
    Drag({200, 300}, {-150, 0}, 30);
    ASSERT_GT(FramesUntilFinished(), 0);
    EXPECT_EQ(finished, (std::vector<int>{0, 1}));
    EXPECT_EQ(nearest, (std::vector<int>{0, 1}));
    EXPECT_FLOAT_EQ(pager.Content().AnchoredPosition.x, -kPage);
    EXPECT_EQ(pager.Scroll().Velocity().x, 0);
}

TEST_F(RecyclingListTest, TheSameShortDistanceReturnsWhenSlowAndGoesOnWhenFlicked) {
    auto& pager = Pager();
    Frames(1);
    Drag({200, 300}, {-80, 0}, 60);
    ASSERT_GT(FramesUntilFinished(), 0);
    EXPECT_EQ(finished.back(), 0);
    EXPECT_FLOAT_EQ(pager.Content().AnchoredPosition.x, 0);

    Drag({200, 300}, {-80, 0}, 5);
    ASSERT_GT(FramesUntilFinished(), 0);
    EXPECT_EQ(finished.back(), 1);
    EXPECT_FLOAT_EQ(pager.Content().AnchoredPosition.x, -kPage);
}

TEST_F(RecyclingListTest, AJumpShowsThePageAtOnceAndReportsItNextFrame) {
    auto& pager = Pager();
    Frames(1);
    pager.JumpTo(3);
    EXPECT_NE(pager.ShownItem(3), nullptr);
    EXPECT_EQ(pager.ShownItem(3)->AnchoredPosition.x, 3 * kPage);
    EXPECT_FLOAT_EQ(pager.Content().AnchoredPosition.x, -3 * kPage);
    Frames(1);
    EXPECT_EQ(nearest, (std::vector<int>{0, 3}));
    EXPECT_EQ(finished, (std::vector<int>{0, 3}));
}

TEST_F(RecyclingListTest, SwitchingFromTheFirstTabToTheFifthJumpsBesideItAndSnapsThere) {
    auto& pager = Pager();
    Frames(1);
    pager.JumpTo(3);
    pager.SnapTo(4, 6800);
    float previous = pager.Content().AnchoredPosition.x;
    float fastest = 0;
    for (int frame = 0; frame < 120 && finished.size() < 2; ++frame) {
        Frames(1);
        fastest = std::max(fastest, std::abs(pager.Content().AnchoredPosition.x - previous) / kFrameSeconds);
        previous = pager.Content().AnchoredPosition.x;
    }
    EXPECT_EQ(nearest, (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(finished, (std::vector<int>{0, 4}));
    EXPECT_FLOAT_EQ(pager.Content().AnchoredPosition.x, -4 * kPage);
    EXPECT_LE(fastest, 6800 * 1.001f);
}

TEST_F(RecyclingListTest, ANudgeOfOneUnitThenASnapMovesToTheNeighbour) {
    auto& pager = Pager();
    pager.JumpTo(2);
    Frames(1);
    pager.JumpTo(2, -1);
    EXPECT_FLOAT_EQ(pager.Content().AnchoredPosition.x, -(2 * kPage - 1));
    pager.SnapTo(1, 6800);
    ASSERT_GT(FramesUntilFinished(), 0);
    EXPECT_EQ(finished, (std::vector<int>{2, 1}));
    EXPECT_FLOAT_EQ(pager.Content().AnchoredPosition.x, -kPage);
    EXPECT_EQ(pager.SnapNearestIndex(), 1);
}

TEST_F(RecyclingListTest, PagesAreMadeNearTheViewAndReusedBeyondIt) {
    auto& pager = Pager();
    Frames(1);
    for (int page = 1; page < 5; ++page) {
        Drag({200, 300}, {-150, 0}, 30);
        ASSERT_GT(FramesUntilFinished(), 0) << "page " << page;
    }
    EXPECT_EQ(finished.back(), 4);
    EXPECT_EQ(made, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_LE(pager.ShownIndices().size(), 2u);
    EXPECT_LE(pager.Pool().BuiltCount(), 3) << "pages left behind are reused for the next ones";
}

}  // namespace
}  // namespace hp::ui
