// The font size of a region's number: the game draws it at FontSize × 2 × 0.8^(digits − 1), clamped to
// 2..150; the generator gives the largest FontSize whose digits fit the room around the number.
#include <gtest/gtest.h>

#include <cmath>

#include "levelgen/NumberLabel.h"

namespace hp::levelgen {
namespace {

float HalfDiagonal(int fontSize, int group) {
    TextHalfExtent half = HalfExtentOf(DrawnFontSize(fontSize, group), group);
    return std::hypot(half.width, half.height);
}

TEST(NumberLabel, DrawnSizeFollowsTheGamesRule) {
    EXPECT_EQ(20, DrawnFontSize(10, 9));
    EXPECT_EQ(16, DrawnFontSize(10, 10));   // two digits: 0.8 of the size
    EXPECT_EQ(12, DrawnFontSize(10, 100));  // three: 0.64, truncated
    EXPECT_EQ(150, DrawnFontSize(100, 1));  // clamped
    EXPECT_EQ(2, DrawnFontSize(0, 1));
}

struct FitCase {
    float room;
    int group;
};

class FontSizeFits : public testing::TestWithParam<FitCase> {};

TEST_P(FontSizeFits, IsTheLargestThatFits) {
    auto [room, group] = GetParam();
    int fontSize = FontSizeFor(room, group);
    EXPECT_LE(HalfDiagonal(fontSize, group), room) << "FontSize " << fontSize;
    if (fontSize < kMaxFontSize) {
        EXPECT_GT(HalfDiagonal(fontSize + 1, group), room) << "FontSize " << fontSize + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, FontSizeFits,
                         testing::Values(FitCase{2.0f, 1}, FitCase{2.0f, 10}, FitCase{7.5f, 9}, FitCase{7.5f, 10},
                                         FitCase{40.0f, 3}, FitCase{40.0f, 64}, FitCase{500.0f, 12}));

TEST(NumberLabel, NoRoomStillGivesTheSmallestSize) { EXPECT_EQ(1, FontSizeFor(0.5f, 10)); }

}  // namespace
}  // namespace hp::levelgen
