// The fill history as the progress measure: the floor on the first fill and completion.
#include "painting/OperationRecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace hp::painting {
namespace {

struct ProgressCase {
    std::int32_t available;
    std::vector<std::int32_t> history;
    float progress;
    bool complete;
};

TEST(OperationRecord, ProgressAndCompletion) {
    const ProgressCase cases[] = {
        {200, {}, 0, false},
        {200, {17}, 0.011f, false},  // 0.005 is raised to the floor
        {4, {1, 2}, 0.5f, false},
        {3, {3, 1, 2}, 1, true},
    };
    for (const auto& c : cases) {
        const OperationRecord record(c.available, c.history);
        EXPECT_FLOAT_EQ(record.GameProgress(), c.progress) << c.history.size() << " of " << c.available;
        EXPECT_EQ(record.GameComplete(), c.complete) << c.history.size() << " of " << c.available;
    }
}

TEST(OperationRecord, FillsAppendToTheSavedHistoryUntilEveryRegionIsFilled) {
    OperationRecord record(3, {7});
    record.AddOperation(9);
    EXPECT_FALSE(record.GameComplete());
    record.AddOperation(8);
    EXPECT_EQ(record.CurrentHistory(), (std::vector<std::int32_t>{7, 9, 8}));
    EXPECT_TRUE(record.GameComplete());
}

}  // namespace
}  // namespace hp::painting
