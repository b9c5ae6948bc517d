// The metadata rules: the fields of a group and a region entry, and every way an entry can fail to fit.
#include "level/LevelDetailParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LargestAllocation.h"

namespace hp::level {
namespace {

TEST(LevelDetailParserTest, AGroupEntryGoesToThePositionOfItsNumber) {
    Result<LevelDetail> parsed = ParseLevelDetailTexts("3:ff8800:7,9;1:000000:1;2:ABCDEF:2", "");
    ASSERT_TRUE(parsed.Ok()) << parsed.ErrorText();
    ASSERT_EQ(parsed->Groups.size(), 3u);
    const LevelGroupSource& third = parsed->Groups[2];
    EXPECT_EQ(third.Index, 3);
    EXPECT_EQ(third.Color, "#ff8800");
    EXPECT_EQ(third.Indices, (std::vector<std::int32_t>{7, 9}));
    EXPECT_EQ(parsed->Groups[0].Index, 1);
    EXPECT_EQ(parsed->Groups[1].Color, "#ABCDEF");
}

TEST(LevelDetailParserTest, ARegionEntryReadsItsBoxInTheFilesOrderAndTruncatesTheFontSize) {
    Result<LevelDetail> parsed =
        ParseLevelDetailTexts("", "x:12:100,900,300,700:24.7:150.5,800;g:-3:0,0,0,0:-3.9:0,1e2");
    ASSERT_TRUE(parsed.Ok()) << parsed.ErrorText();
    ASSERT_EQ(parsed->Regions.size(), 2u);
    const LevelAreaSource expected{12, 24.0f, 150.5f, 800.0f, 100, 300, 700, 900};
    EXPECT_EQ(parsed->Regions[0], expected);
    EXPECT_EQ(parsed->Regions[1].FontSize, -3.0f) << "truncated toward zero";
    EXPECT_EQ(parsed->Regions[1].NumberY, 100.0f);
}

TEST(LevelDetailParserTest, TheJsonObjectGivesItsTwoTextsAndIgnoresTheRest) {
    Result<LevelDetail> parsed =
        ParseLevelDetail(R"({"size":"2048,2048","extra":[1,2],"indices":"1:ff0000:5","regions":"a:5:1,2,3,4:10:1,2"})");
    ASSERT_TRUE(parsed.Ok()) << parsed.ErrorText();
    EXPECT_EQ(parsed->Groups.size(), 1u);
    EXPECT_EQ(parsed->Regions.size(), 1u);
    Result<LevelDetail> empty = ParseLevelDetail(R"({"indices":"","regions":""})");
    ASSERT_TRUE(empty.Ok()) << empty.ErrorText();
    EXPECT_TRUE(empty->Regions.empty());
}

TEST(LevelDetailParserTest, MetadataThatDoesNotFitIsRefusedWithItsReason) {
    struct Case {
        const char* what;
        std::string json;
        std::string reason;
    };
    const std::string region = "a:1:1,2,3,4:10:1,2";
    const auto detail = [](const std::string& indices, const std::string& regions) {
        return R"({"indices":")" + indices + R"(","regions":")" + regions + R"("})";
    };
    const std::vector<Case> cases = {
        {"not JSON", "{\"indices\":", "not a JSON object"},
        {"an array", "[]", "not a JSON object"},
        {"no indices", R"({"regions":"a:1:1,2,3,4:10:1,2"})", "no text \"indices\""},
        {"regions not a text", R"({"indices":"","regions":5})", "no text \"regions\""},
        {"group with two fields", detail("1:ff0000", region), "is not g:RRGGBB"},
        {"group number not a number", detail("one:ff0000:1", region), "is not g:RRGGBB"},
        {"group number 0", detail("0:ff0000:1", region), "outside 1 to 1"},
        {"group number past the count", detail("1:ff0000:1;3:00ff00:1", region), "outside 1 to 2"},
        {"group number twice", detail("1:ff0000:1;1:00ff00:1", region), "appears twice"},
        {"group region not a number", detail("1:ff0000:1,x", region), "not a number"},
        {"group without regions", detail("1:ff0000:", region), "not a number"},
        {"trailing separator", detail("1:ff0000:1;", region), "is not g:RRGGBB"},
        {"region with four fields", detail("", "a:1:1,2,3,4:10"), "is not _:index"},
        {"region box of three", detail("", "a:1:1,2,3:10:1,2"), "is not _:index"},
        {"region index a decimal", detail("", "a:1.5:1,2,3,4:10:1,2"), "is not _:index"},
        {"region decimal comma", detail("", "a:1:1,2,3,4:24,7:1,2"), "is not _:index"},
        {"region position nan", detail("", "a:1:1,2,3,4:10:nan,2"), "is not _:index"},
        {"region index too large", detail("", "a:4294967296:1,2,3,4:10:1,2"), "is not _:index"},
        {"region number with spaces", detail("", "a:1: 1,2,3,4:10:1,2"), "is not _:index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result<LevelDetail> parsed = ParseLevelDetail(c.json);
        EXPECT_FALSE(parsed.Ok());
        EXPECT_NE(parsed.ErrorText().find(c.reason), std::string::npos) << parsed.ErrorText();
    }
}

TEST(LevelDetailParserTest, TwoMillionEntriesAreRefusedWithoutBeingRead) {
    std::string regions;
    regions.reserve(2'000'000 * 4);
    for (int i = 0; i < 2'000'000; ++i) regions += "a:;";
    Result<LevelDetail> parsed = ParseLevelDetailTexts("", regions);
    EXPECT_FALSE(parsed.Ok());
    EXPECT_NE(parsed.ErrorText().find("2000001 entries, more than 65536"), std::string::npos) << parsed.ErrorText();

    std::string indices = "1:ff0000:";
    for (int i = 0; i < 70000; ++i) indices += std::to_string(i % 10) + ",";
    indices += "1";
    Result<LevelDetail> listed = ParseLevelDetailTexts(indices, "");
    EXPECT_NE(listed.ErrorText().find("the regions of the groups: 70001 entries"), std::string::npos)
        << listed.ErrorText();
}

TEST(LevelDetailParserTest, FieldsWithMillionsOfSeparatorsAreReadWithinBoundedMemory) {
    struct Case {
        const char* what;
        std::string indices;
        std::string regions;
        std::string reason;  // empty when the metadata is read
    };
    const auto separators = [](char c) { return std::string(4'000'000, c); };
    const std::vector<Case> cases = {
        {"a region entry of nothing but separators", "", separators(':'), "is not _:index"},
        {"a region box with millions of parts", "", "a:1:1,2,3,4" + separators(',') + ":10:1,2", "is not _:index"},
        {"a number position with millions of parts", "", "a:1:1,2,3,4:10:1,2" + separators(','), "is not _:index"},
        // Fields past those the form defines are not used, however many there are.
        {"a region entry with millions of fields", "1:ff0000:1", "a:1:1,2,3,4:10:1,2" + separators(':'), ""},
        {"a group entry with millions of fields", "1:ff0000:1" + separators(':'), "a:1:1,2,3,4:10:1,2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t largest = 0;
        const Result<LevelDetail> parsed = [&] {
            test::LargestAllocation probe;
            Result<LevelDetail> answer = ParseLevelDetailTexts(c.indices, c.regions);
            largest = probe.Bytes();
            return answer;
        }();
        EXPECT_LT(largest, std::size_t{64} << 10) << "bytes in one allocation";
        if (c.reason.empty()) {
            ASSERT_TRUE(parsed.Ok()) << parsed.ErrorText();
            EXPECT_EQ(parsed->Regions.size(), 1u);
            EXPECT_EQ(parsed->Groups.size(), 1u);
        } else {
            EXPECT_FALSE(parsed.Ok());
            EXPECT_NE(parsed.ErrorText().find(c.reason), std::string::npos) << parsed.ErrorText();
        }
    }
}

TEST(LevelDetailParserTest, BuildingLinksRegionsAndGroupsAndRefusesLooseEnds) {
    Result<LevelDetail> parsed = ParseLevelDetailTexts("2:00ff00:256;1:ff8800:12,65535",
                                                       "a:12:0,0,0,0:1:0,0;a:256:0,0,0,0:1:0,0;"
                                                       "a:65535:0,0,0,0:1:0,0;a:12:5,5,5,5:2:0,0");
    ASSERT_TRUE(parsed.Ok()) << parsed.ErrorText();
    Result<LevelRegions> built = BuildLevelRegions(*parsed);
    ASSERT_TRUE(built.Ok()) << built.ErrorText();
    LevelRegions& regions = *built;
    ASSERT_EQ(regions.Areas.Size(), 3u) << "a repeated index replaces the earlier region";
    const LevelAreaData& twelve = **regions.Areas.Find(12);
    EXPECT_EQ(twelve.Source.XMin, 5);
    EXPECT_EQ(twelve.MyGroup, regions.Groups[0].get());
    EXPECT_EQ((**regions.Areas.Find(256)).Stencil, (StencilColor{0, 1, 0}));
    EXPECT_EQ((**regions.Areas.Find(65535)).Stencil, (StencilColor{0, 255, 255}));
    ASSERT_EQ(regions.Groups.size(), 2u);
    EXPECT_EQ(regions.Groups[0]->Color, (app::FillColor{255, 0x88, 0, 255}));
    EXPECT_EQ(regions.Groups[0]->Regions.Size(), 2u);
    EXPECT_EQ(regions.Groups[1]->Index, 2);

    struct Case {
        const char* indices;
        std::string reason;
    };
    for (const Case& c : {Case{"1:ff0000:12,13", "names region 13, which the regions lack"},
                          Case{"1:ff00zz:12", "which is not hexadecimal"}}) {
        Result<LevelDetail> loose = ParseLevelDetailTexts(c.indices, "a:12:0,0,0,0:1:0,0");
        ASSERT_TRUE(loose.Ok()) << loose.ErrorText();
        Result<LevelRegions> refused = BuildLevelRegions(*loose);
        EXPECT_FALSE(refused.Ok());
        EXPECT_NE(refused.ErrorText().find(c.reason), std::string::npos) << refused.ErrorText();
    }
}

}  // namespace
}  // namespace hp::level
