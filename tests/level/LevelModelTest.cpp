#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/LevelAreaData.h"
#include "level/LevelData.h"
#include "level/LevelGroupData.h"
#include "level/LevelSaveData.h"
#include "level/StencilColor.h"

namespace hp::level {
namespace {

TEST(LevelSaveDataTest, ProgressAndCompletion) {
    struct Case {
        std::optional<std::vector<std::int32_t>> history;
        std::int32_t rate;
        bool noProgress;
        bool completed;
    };
    const std::vector<Case> cases{
        {std::nullopt, 0, true, false},
        {std::vector<std::int32_t>{}, 0, true, false},  // an empty history is no progress, like none
        {std::vector<std::int32_t>{4}, 99, false, false},
        {std::vector<std::int32_t>{4}, 100, false, true},
        {std::vector<std::int32_t>{4}, 101, false, false},  // only exactly 100 is completed
    };
    for (const auto& c : cases) {
        LevelSaveData save;
        save.LevelPlaybackIndex = c.history;
        save.LevelRate = c.rate;
        EXPECT_EQ(save.IsNoProgress(), c.noProgress) << "rate " << c.rate;
        EXPECT_EQ(save.IsCompleted(), c.completed) << "rate " << c.rate;
    }
}

TEST(StencilColorTest, IndexToColourAndBack) {
    struct Case {
        std::int32_t index;
        StencilColor color;
    };
    for (const auto& c : std::vector<Case>{
             {0, {0, 0, 0}}, {255, {0, 0, 255}}, {256, {0, 1, 0}}, {65535, {0, 255, 255}}, {65536, {0, 0, 0}}}) {
        auto color = StencilColor::FromIndex(c.index);
        EXPECT_EQ(color, c.color) << "index " << c.index;
    }
    auto color = StencilColor::FromIndex(258);
    EXPECT_FLOAT_EQ(color.ColorG(), 1 / 255.0f);
    EXPECT_FLOAT_EQ(color.ColorB(), 2 / 255.0f);
}

TEST(LevelAreaDataTest, PaintingHidesTheNumberEachTimeAndClearingNever) {
    LevelAreaData area;
    int hidden = 0;
    area.NumberHide = [&] { ++hidden; };
    area.SetBeingFilled(true);
    area.SetBeingFilled(true);
    EXPECT_EQ(hidden, 2);
    area.SetBeingFilled(false);
    EXPECT_EQ(hidden, 2);
    EXPECT_FALSE(area.BeingFilled());
}

TEST(LevelGroupDataTest, EveryAssignmentOfTheCountTellsThePalette) {
    LevelGroupData group;
    std::vector<std::int32_t> seen;
    group.ProgressChanged = [&] { seen.push_back(group.FillCount()); };
    group.SetFillCount(3);
    group.SetFillCount(3);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{3, 3}));
}

TEST(LevelDataTest, OnChangedTellsLibraryThenDailyThenGallery) {
    LevelData level;
    std::vector<std::string> calls;
    auto gallery = level.OnChangedForGallery.Add([&] { calls.push_back("gallery"); });
    auto library = level.OnChangedForLibrary.Add([&] { calls.push_back("library"); });
    auto daily = level.OnChangedForDaily.Add([&] { calls.push_back("daily"); });
    level.OnChanged();
    EXPECT_EQ(calls, (std::vector<std::string>{"library", "daily", "gallery"}));
}

TEST(LevelDataTest, ATileThatRebindsStopsHearingTheLevel) {
    LevelData level;
    int first = 0;
    int second = 0;
    auto one = level.OnChangedForLibrary.Add([&] { ++first; });
    // A handler that drops the other one while the change is delivered: the dropped one is not called.
    app::Subscription two;
    auto dropper = level.OnChangedForLibrary.Add([&] { two.Reset(); });
    two = level.OnChangedForLibrary.Add([&] { ++second; });
    level.OnChanged();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    one.Reset();
    dropper.Reset();
    level.OnChanged();
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(level.OnChangedForLibrary.IsSet());
}

TEST(LevelDataTest, ANewLevelHasAnEmptySaveRecordAndAnAbsentUuidReadsEmpty) {
    LevelData level;
    ASSERT_NE(level.LevelSave, nullptr);
    EXPECT_TRUE(level.LevelSave->IsNoProgress());
    EXPECT_EQ(level.Uuid(), "");
}

}  // namespace
}  // namespace hp::level
