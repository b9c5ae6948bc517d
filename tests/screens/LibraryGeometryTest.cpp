#include "screens/library/LibraryGeometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hp::screens {

void PrintTo(GridSlot slot, std::ostream* out) {
    static const char* const names[] = {"None", "Level", "Filler", "Footer", "Placeholder"};
    *out << names[static_cast<int>(slot)];
}

void PrintTo(const PagerSwitch& plan, std::ostream* out) {
    *out << "jump to " << plan.jumpPage << " by " << plan.jumpOffset << ", snap to " << plan.snapPage;
}

namespace {

// The slots of every index a grid asks its factory for.
std::vector<GridSlot> Slots(int loaded, int perRow, bool waiting) {
    std::vector<GridSlot> slots;
    for (int index = 0; index < GridItemCount(loaded, perRow, waiting); ++index)
        slots.push_back(GridSlotAt(index, loaded, perRow, waiting));
    return slots;
}

TEST(LibraryGeometryTest, AGridEndsWithItsLastRowFilledOutAndOneFooter) {
    using enum GridSlot;
    struct Case {
        int loaded;
        int perRow;
        bool waiting;
        std::vector<GridSlot> slots;
    };
    const Case cases[] = {
        {5, 2, false, {Level, Level, Level, Level, Level, Filler, Footer}},
        {5, 2, true, {Level, Level, Level, Level, Level, Filler, Footer}},
        {6, 2, false, {Level, Level, Level, Level, Level, Level, Footer, None}},
        {0, 2, false, {Footer, None}},
        {7, 5, false, {Level, Level, Level, Level, Level, Level, Level, Filler, Filler, Filler, Footer, None}},
        {1, 3, true, {Level, Filler, Filler, Footer}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loaded) + " levels in " + std::to_string(c.perRow) + " columns");
        EXPECT_EQ(Slots(c.loaded, c.perRow, c.waiting), c.slots);
    }
    EXPECT_EQ(GridSlotAt(-1, 5, 2, false), None);
}

// A grid waiting for its first levels shows rows of placeholder tiles before its footer, not an empty page.
TEST(LibraryGeometryTest, AGridWaitingForItsFirstLevelsShowsPlaceholderRows) {
    using enum GridSlot;
    const std::vector<GridSlot> two(kPlaceholderRows * 2, Placeholder);
    std::vector<GridSlot> expected = two;
    expected.insert(expected.end(), {Footer, None});
    EXPECT_EQ(Slots(0, 2, true), expected);
    EXPECT_EQ(Slots(0, 5, true).size(), static_cast<std::size_t>(kPlaceholderRows * 5 + 5));
    EXPECT_EQ(Slots(0, 5, true).front(), Placeholder);
}

TEST(LibraryGeometryTest, TheTabBarCentresATabWithoutShowingPastItsEnds) {
    struct Case {
        const char* name;
        float x, width, content, view;
        std::optional<float> target;
    };
    const Case cases[] = {
        {"near the start of a wide bar", 20, 120, 2000, 750, 0.0f},
        {"in the middle", 900, 100, 2000, 750, -(950 - 375)},
        {"near the end", 1850, 130, 2000, 750, -(2000 - 750)},
        {"a bar narrower than the view", 400, 120, 600, 750, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CategoryScrollTarget(c.x, c.width, c.content, c.view), c.target);
    }
}

TEST(LibraryGeometryTest, ThePagerNudgesTowardsANeighbourAndJumpsBesideAFarPage) {
    struct Case {
        int snapped, target;
        std::optional<PagerSwitch> plan;
    };
    const Case cases[] = {
        {0, 4, PagerSwitch{3, 0, 4}}, {2, 1, PagerSwitch{2, -1, 1}}, {2, 3, PagerSwitch{2, 1, 3}},
        {6, 0, PagerSwitch{1, 0, 0}}, {-1, 3, std::nullopt},         {3, 3, std::nullopt},
        {8, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.snapped) + " to " + std::to_string(c.target));
        EXPECT_EQ(PlanPagerSwitch(c.snapped, c.target, 8), c.plan);
    }
}

TEST(LibraryGeometryTest, TheHeaderFadesAndLetsTouchesThroughAsItRollsAway) {
    struct Case {
        float position;
        float background;
        float group;
        bool touches;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, true},     {0.6f, 1.0f, 1.0f, true},   {0.3f, 0.6f, 0.5f, true},
        {0.21f, 0.42f, 0.05f, false}, {0.05f, 0.2f, 0.0f, false}, {0.0f, 0.2f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.position));
        EXPECT_NEAR(HeaderBackgroundAlpha(c.position), c.background, 1e-5f);
        const float group = HeaderGroupAlpha(c.position);
        EXPECT_NEAR(group, c.group, 1e-5f);
        EXPECT_EQ(HeaderTakesTouches(group), c.touches);
    }
}

}  // namespace
}  // namespace hp::screens
