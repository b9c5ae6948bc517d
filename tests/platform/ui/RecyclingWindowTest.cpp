#include "platform/ui/detail/RecyclingWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <numeric>
#include <vector>

#include "platform/ui/detail/StaggeredLayout.h"

namespace hp::ui::detail {
namespace {

// The owner's side: items whose heights come from a function (negative: no item there), a journal of
// what was created and recycled, and a check that the two never disagree.
struct Owner {
    explicit Owner(RecyclingDistances distances, int columns = 1, std::function<float(int)> heightOf = nullptr)
        : layout({.Columns = columns}),
          height(heightOf ? std::move(heightOf) : [](int) { return 100.0f; }),
          window(layout, distances,
                 {[this](int index) { return Create(index); }, [this](int index) { Recycle(index); }}) {}

    bool Create(int index) {
        if (live.size() <= static_cast<std::size_t>(index)) live.resize(static_cast<std::size_t>(index) + 1);
        if (live[static_cast<std::size_t>(index)]) Recycle(index);  // made again: the old one goes first
        const float h = height(index);
        layout.Place(index, h < 0 ? std::nullopt : std::optional(StaggeredItemSize{h}));
        if (h < 0) return false;
        live[static_cast<std::size_t>(index)] = true;
        created.push_back(index);
        return true;
    }
    void Recycle(int index) {
        EXPECT_TRUE(live.at(static_cast<std::size_t>(index))) << "recycled item " << index << " was not alive";
        live[static_cast<std::size_t>(index)] = false;
        ++recycled;
    }
    int LiveCount() const { return static_cast<int>(std::count(live.begin(), live.end(), true)); }
    std::vector<int> Range(int first, int last) const {
        std::vector<int> range(static_cast<std::size_t>(last - first + 1));
        std::iota(range.begin(), range.end(), first);
        return range;
    }

    StaggeredLayout layout;
    std::function<float(int)> height;
    RecyclingWindow window;
    std::vector<bool> live;
    std::vector<int> created;
    int recycled = 0;
};

struct WindowCase {
    const char* name;
    RecyclingDistances distances;
    ItemSpan view;
    int first;
    int last;
};

class AliveItems : public testing::TestWithParam<WindowCase> {};

TEST_P(AliveItems, AreTheOnesWithinTheCreationDistancesOfTheView) {
    const auto& c = GetParam();
    Owner owner(c.distances);
    owner.window.SetItemCount(100, true);
    owner.window.Update(c.view);
    EXPECT_EQ(owner.window.Alive(), owner.Range(c.first, c.last));
    EXPECT_EQ(owner.LiveCount(), static_cast<int>(owner.window.Alive().size()));
}

// Items are 100 high: item i spans [100 i, 100 i + 100].
INSTANTIATE_TEST_SUITE_P(Views, AliveItems,
                         testing::Values(WindowCase{"Top", {}, {0, 500}, 0, 4},
                                         WindowCase{"Middle", {}, {250, 750}, 2, 7},
                                         WindowCase{"TrailingCreation", {5, 5, 130, 130}, {250, 750}, 2, 8},
                                         WindowCase{"LeadingCreation", {60, 60, 0, 0}, {250, 750}, 1, 7},
                                         WindowCase{"NegativeCreation", {5, -1, 5, -1}, {300, 800}, 3, 7},
                                         WindowCase{"FarDown", {10, 5, 140, 130}, {5000, 5500}, 49, 56}),
                         [](const testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

TEST(RecyclingWindowTest, ItemsBetweenTheCreationAndRecycleDistancesStayAsTheyAre) {
    Owner owner({10, 5, 140, 130});
    owner.window.SetItemCount(100, true);
    owner.window.Update({0, 1000});  // creates up to item 11 (start 1100 < 1130)
    EXPECT_EQ(owner.window.Alive().back(), 11);
    owner.window.Update({-100, 900});  // item 11 now starts 200 past the view: beyond the 140 of recycling
    EXPECT_EQ(owner.window.Alive().back(), 10);
    owner.window.Update({0, 1000});
    owner.window.Update({-30, 970});  // item 11 starts 130 past the view: kept, though too far to create
    EXPECT_EQ(owner.window.Alive().back(), 11);
    owner.window.Update({108, 1108});  // item 0 ends 8 before the view: kept; at 12 before it goes
    EXPECT_EQ(owner.window.Alive().front(), 0);
    owner.window.Update({112, 1112});
    EXPECT_EQ(owner.window.Alive().front(), 1);
}

TEST(RecyclingWindowTest, ItemsMadeOnlyToMeasureThemAreRecycledAtOnce) {
    Owner owner({10, 5, 140, 130});
    owner.window.SetItemCount(100, true);
    owner.window.Update({5000, 5500});
    EXPECT_EQ(owner.layout.KnownCount(), 57);
    EXPECT_EQ(static_cast<int>(owner.created.size()) - owner.recycled, owner.LiveCount());
    EXPECT_EQ(owner.LiveCount(), 8);
}

TEST(RecyclingWindowTest, ScrollingTenThousandItemsKeepsTheLiveItemsBounded) {
    // Two columns of heights from 100 to 299, reproducible.
    std::vector<float> heights(10000);
    std::uint32_t state = 12345;
    for (float& h : heights) {
        state = state * 1664525u + 1013904223u;
        h = 100.0f + static_cast<float>((state >> 16) % 200);
    }
    const RecyclingDistances distances{10, 5, 140, 130};
    Owner owner(distances, 2, [&](int index) { return heights[static_cast<std::size_t>(index)]; });
    owner.window.SetItemCount(10000, true);
    const float viewHeight = 1334;
    // Per column at most (view + distances) / shortest item + 2 partly covered items.
    const int bound = 2 * static_cast<int>((viewHeight + 10 + 140) / 100 + 2);
    int most = 0;
    float top = 0;
    for (int step = 0; top < owner.layout.ContentHeight() - viewHeight || owner.layout.KnownCount() < 10000; ++step) {
        top = static_cast<float>(step) * 200.0f;
        const ItemSpan view{top, top + viewHeight};
        owner.window.Update(view);
        most = std::max(most, owner.LiveCount());
        ASSERT_EQ(owner.LiveCount(), static_cast<int>(owner.window.Alive().size())) << "at " << top;
        for (int index : owner.window.Alive()) {
            const auto span = *owner.layout.Span(index);
            ASSERT_FALSE(span.End < view.Start - distances.RecycleLeading ||
                         span.Start > view.End + distances.RecycleTrailing)
                << "item " << index << " is alive far from the view at " << top;
        }
    }
    EXPECT_LE(most, bound);
    EXPECT_EQ(owner.layout.KnownCount(), 10000);
    // Every item in the view's creation range is alive at the end.
    const ItemSpan last{top, top + viewHeight};
    for (int index = 0; index < 10000; ++index) {
        const auto span = *owner.layout.Span(index);
        if (span.End > last.Start - 5 && span.Start < last.End + 130) {
            EXPECT_TRUE(owner.window.IsAlive(index)) << "item " << index;
        }
    }
    // And scrolling back up recreates the top from the remembered places.
    owner.window.Update({0, viewHeight});
    EXPECT_EQ(owner.window.Alive().front(), 0);
    EXPECT_LE(owner.LiveCount(), bound);
}

TEST(RecyclingWindowTest, IndicesWithoutAnItemAreNeverAliveAndNeverRecycled) {
    Owner owner({}, 2, [](int index) { return index % 3 == 1 ? -1.0f : 100.0f; });
    owner.window.SetItemCount(30, true);
    owner.window.Update({0, 400});
    for (int index : owner.window.Alive()) EXPECT_NE(index % 3, 1) << index;
    owner.window.Update({2000, 2400});
    EXPECT_EQ(static_cast<int>(owner.created.size()) - owner.recycled, owner.LiveCount());
}

TEST(RecyclingWindowTest, ACountChangeKeepingThePositionTrimsOrExtendsTheEnd) {
    Owner owner({});
    owner.window.SetItemCount(3, true);
    owner.window.Update({0, 1000});
    EXPECT_EQ(owner.window.Alive(), owner.Range(0, 2));
    owner.window.SetItemCount(6, true);
    owner.window.Update({0, 1000});
    EXPECT_EQ(owner.window.Alive(), owner.Range(0, 5));
    owner.window.SetItemCount(2, true);
    EXPECT_EQ(owner.window.Alive(), owner.Range(0, 1));
    EXPECT_EQ(owner.layout.KnownCount(), 2);
    EXPECT_EQ(owner.LiveCount(), 2);
}

TEST(RecyclingWindowTest, ACountChangeResettingThePositionStartsAfresh) {
    Owner owner({});
    owner.window.SetItemCount(100, true);
    owner.window.Update({3000, 3500});
    owner.window.SetItemCount(50, false);
    EXPECT_TRUE(owner.window.Alive().empty());
    EXPECT_EQ(owner.layout.KnownCount(), 0);
    EXPECT_EQ(owner.LiveCount(), 0);
    owner.window.Update({0, 500});
    EXPECT_EQ(owner.window.Alive(), owner.Range(0, 4));
}

TEST(RecyclingWindowTest, ARefreshMakesTheShownItemsAgainAndMeasuresTheRestAnew) {
    std::vector<float> heights(20, 100);
    heights[3] = -1;  // no item yet
    Owner owner({}, 1, [&](int index) { return heights[static_cast<std::size_t>(index)]; });
    owner.window.SetItemCount(20, true);
    owner.window.Update({0, 500});
    EXPECT_EQ(owner.window.Alive(), (std::vector<int>{0, 1, 2, 4, 5}));
    owner.created.clear();
    heights[3] = 100;
    heights[1] = 50;
    owner.window.Refresh({0, 500});
    EXPECT_EQ(owner.created, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(owner.window.Alive(), owner.Range(0, 5));
    EXPECT_EQ(owner.layout.Span(5)->Start, 450);
    EXPECT_EQ(owner.layout.KnownCount(), 6);
    EXPECT_EQ(owner.LiveCount(), 6);
}

}  // namespace
}  // namespace hp::ui::detail
