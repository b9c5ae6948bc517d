// "detail.json" as the game parses it: the group and region entries, and a level that reads back exactly
// as it was written.
#include <gtest/gtest.h>

#include "levelgen/DetailJson.h"

namespace hp::levelgen {
namespace {

// Pins the text format from three sides: a handwritten text with known values, a level written and
// read back, and malformed texts that must be refused with a telling message. The handwritten text
// matters because a writer and reader sharing the same mistake would still agree with each other.
TEST(DetailJson, ReadsEntriesTheWayTheGameDoes) {
    Result<Level> level =
        ReadDetailJson(R"({"size":"2048,2048","axis":"","indices":"1:0a0b0c:12;2:ff8800:7,9",)"
                       R"("regions":"x:12:100,900,300,700:24.7:150.5,800;2:7:1,2,3,4:5:6,7;2:9:1,2,3,4:5:6,7"})");
    ASSERT_TRUE(level.Ok()) << level.ErrorText();
    ASSERT_EQ(2u, level.Value().groups.size());
    const LevelGroup& second = level.Value().groups[1];
    EXPECT_EQ(2, second.number);
    EXPECT_EQ("ff8800", HexDigits(second.colour));
    EXPECT_EQ((std::vector<int>{7, 9}), second.regions);
    const LevelRegion& region = level.Value().regions[0];
    EXPECT_EQ(12, region.index);
    // The region's text begins with "x", so its group can only come from the group list, where
    // 1:0a0b0c:12 names region 12.
    EXPECT_EQ(1, region.group);
    // The text gives xMin, yMax, xMax, yMin, so 100,900,300,700 has yMin last.
    EXPECT_EQ((PackageBox{.xMin = 100, .xMax = 300, .yMin = 700, .yMax = 900}), region.box);
    // 24.7 is cut to 24, not rounded to 25.
    EXPECT_EQ(24, region.fontSize);
    EXPECT_FLOAT_EQ(150.5f, region.numberX);
    EXPECT_FLOAT_EQ(800.0f, region.numberY);
}

TEST(DetailJson, ReadsBackWhatItWrites) {
    Level level;
    level.groups = {{1, {1, 2, 3}, {1, 3}}, {2, {250, 128, 0}, {2}}};
    // The boxes have yMin both above and below yMax, and either order must survive. The halves and
    // quarters are exact in binary, which allows the plain equality checks below.
    level.regions = {{1, 1, {10, 20, 2000, 1990}, 7, 15.5f, 48.5f},
                     {2, 2, {0, 2047, 2047, 0}, 75, 1024.5f, 3.5f},
                     {3, 1, {5, 6, 7, 8}, 1, 6.5f, 1040.25f}};
    std::string text = WriteDetailJson(level);
    // Fixes the field order on its own: the box {10, 20, 2000, 1990} is written as
    // 10,1990,20,2000.
    EXPECT_NE(std::string::npos, text.find("1:1:10,1990,20,2000:7:15.5,48.5")) << text;
    Result<Level> read = ReadDetailJson(text);
    ASSERT_TRUE(read.Ok()) << read.ErrorText();
    // Stops here on a mismatch, as the loop indexes both lists by the same position.
    ASSERT_EQ(level.regions.size(), read.Value().regions.size());
    for (std::size_t i = 0; i < level.regions.size(); ++i) {
        const LevelRegion &want = level.regions[i], &got = read.Value().regions[i];
        EXPECT_EQ(want.index, got.index);
        EXPECT_EQ(want.group, got.group);
        EXPECT_EQ(want.box, got.box);
        EXPECT_EQ(want.fontSize, got.fontSize);
        EXPECT_EQ(want.numberX, got.numberX);
        EXPECT_EQ(want.numberY, got.numberY);
    }
    ASSERT_EQ(2u, read.Value().groups.size());
    EXPECT_EQ("fa8000", HexDigits(read.Value().groups[1].colour));
    EXPECT_EQ((std::vector<int>{1, 3}), read.Value().groups[0].regions);
}

TEST(DetailJson, RefusesMetadataThatDoesNotFit) {
    // Each text is paired with a phrase its error must contain. The last two break a region in
    // different fields, a box of three numbers and a font size of two.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not json", "not a JSON object"},
        {R"({"size":"","axis":"","indices":"1:ffffff:1"})", "no text member \"regions\""},
        {R"({"size":"","axis":"","indices":"2:ffffff:1","regions":""})", "stands at position 1"},
        {R"({"size":"","axis":"","indices":"1:fffzff:1","regions":""})", "not g:RRGGBB"},
        {R"({"size":"","axis":"","indices":"1:ffffff:1,x","regions":""})", "not a number"},
        {R"({"size":"","axis":"","indices":"","regions":"0:1:1,2,3:4:5,6"})", "is not _:index"},
        {R"({"size":"","axis":"","indices":"","regions":"0:1:1,2,3,4:4,5:5,6"})", "is not _:index"},
    };
    for (const auto& [text, problem] : cases) {
        Result<Level> level = ReadDetailJson(text);
        ASSERT_FALSE(level.Ok()) << text;
        EXPECT_NE(std::string::npos, level.ErrorText().find(problem)) << text << " gave: " << level.ErrorText();
    }
}

}  // namespace
}  // namespace hp::levelgen
