/*
 * Feeds JSON texts to the parsers for a level record, a level list and the launch data, and checks
 * the values, the error texts and what ToJson writes back. A parse ends in one of three ways: a
 * value, no value but still a success when the document is null, or an error text that starts with
 * the path of the offending member. The tests share no state; only the full level record is used
 * by two of them, so that reading and writing are held to the same members.
 */
#include "content/ApiPayloads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hp::transfer {
namespace {

// No two members hold the same value and no number is zero, so a member that is dropped or read
// into another's place makes the comparison fail.
LibraryLevelStruct FullLevel() {
    LibraryLevelStruct level;
    level.paint_stamp = "c0ffee-01";
    level.canvas_size = "wallpaper";
    level.paint_color = "colored";
    level.internet_calendar = 1772323200;
    level.edge_stamp = 5;
    level.key_type = 2;
    level.image512_link = "https://127.0.0.1:47800/files/thumbnails/c0ffee-01.webp";
    level.cell_titles = "Animals,Birds";
    level.compressed_art_v2 = "https://127.0.0.1:47800/files/packages/c0ffee-01.zip";
    return level;
}

TEST(ApiPayloadsTest, ALevelRecordReadsEveryMemberByItsExactName) {
    auto result = ParseLibraryLevel(R"({"paint_stamp":"c0ffee-01","canvas_size":"wallpaper","paint_color":"colored",
        "internet_calendar":1772323200,"edge_stamp":5,"key_type":2,
        "image512_link":"https://127.0.0.1:47800/files/thumbnails/c0ffee-01.webp","cell_titles":"Animals,Birds",
        "compressed_art_v2":"https://127.0.0.1:47800/files/packages/c0ffee-01.zip"})");
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    // Success alone does not promise a record, so the value is checked before it is dereferenced.
    ASSERT_TRUE(result.Value());
    EXPECT_EQ(*result.Value(), FullLevel());
}

TEST(ApiPayloadsTest, WritingLeavesAbsentMembersOutAndReadsBackTheSameRecord) {
    // The text is compared as a whole, which fixes the order of the members too: paint_stamp comes
    // before canvas_size, so they are not sorted by name.
    EXPECT_EQ(
        ToJson(FullLevel()).dump(),
        R"({"paint_stamp":"c0ffee-01","canvas_size":"wallpaper","paint_color":"colored",)"
        R"("internet_calendar":1772323200,"edge_stamp":5,"key_type":2,)"
        R"("image512_link":"https://127.0.0.1:47800/files/thumbnails/c0ffee-01.webp",)"
        R"("cell_titles":"Animals,Birds","compressed_art_v2":"https://127.0.0.1:47800/files/packages/c0ffee-01.zip"})");
    LibraryLevelStruct sparse;
    sparse.paint_stamp = "u";
    // Only the absent texts are left out; the three integers are written even at 0.
    EXPECT_EQ(ToJson(sparse).dump(), R"({"paint_stamp":"u","internet_calendar":0,"edge_stamp":0,"key_type":0})");
    EXPECT_EQ(ParseLibraryLevel(ToJson(sparse).dump()).Value(), sparse);
}

TEST(ApiPayloadsTest, MissingMembersAreAbsentOrZeroAndUnknownMembersAreSkippedWhole) {
    // Each decoy would show if it were read: the inner paint_stamp and key_type 9 would replace
    // the outer values, and the texts under key_type and Key_Type would be type errors.
    auto result = ParseLibraryLevel(R"({"paint_stamp":"u","extra":{"paint_stamp":"inner","key_type":9,
        "deeper":[1,{"edge_stamp":7},[[]]]},"more":[{"key_type":"not a number"}],"Key_Type":"wrong case"})");
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    LibraryLevelStruct expected;
    expected.paint_stamp = "u";
    EXPECT_EQ(*result.Value(), expected);
    EXPECT_EQ(result.Value()->key_type, 0);
    // A missing text is absent, which is not the same as an empty one.
    EXPECT_FALSE(result.Value()->canvas_size.has_value());
}

TEST(ApiPayloadsTest, AMemberOfTheWrongTypeIsAnErrorThatNamesIt) {
    struct Case {
        const char* document;
        const char* error;  // the start of the error text; empty when the document reads
    };
    // The integer cases stand at the limits: 2147483648 and -2147483649 are each one step outside
    // 32 bits, while -2147483648 still fits. 1099511627776 is 2^40, so internet_calendar must be
    // read as 64 bits, and 18446744073709551615 is too large for a signed one. Null is an error
    // for an integer but means absent for a text.
    const std::vector<Case> cases = {
        {R"({"key_type":"5"})", "key_type: expected an integer of 32 bits, found string"},
        {R"({"key_type":null})", "key_type: expected an integer of 32 bits, found null"},
        {R"({"edge_stamp":1.5})", "edge_stamp: expected an integer of 32 bits, found number"},
        {R"({"edge_stamp":2147483648})", "edge_stamp: expected an integer of 32 bits, found 2147483648"},
        {R"({"edge_stamp":-2147483649})", "edge_stamp: expected an integer of 32 bits, found -2147483649"},
        {R"({"edge_stamp":-2147483648})", ""},
        {R"({"internet_calendar":1099511627776})", ""},
        {R"({"internet_calendar":18446744073709551615})", "internet_calendar: expected an integer of 64 bits"},
        {R"({"paint_stamp":5})", "paint_stamp: expected a text, found number"},
        {R"({"paint_stamp":null})", ""},
        {R"([])", "document: expected an object, found array"},
        {R"({"paint_stamp":)", "not JSON: "},
        {"", "not JSON: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        auto result = ParseLibraryLevel(c.document);
        // Only the start is compared, since the expected texts for broken JSON stop where the
        // detail begins. An empty expectation matches any text here, so the check of Ok() below
        // decides those cases.
        EXPECT_EQ(result.ErrorText().substr(0, std::string(c.error).size()), c.error) << result.ErrorText();
        EXPECT_EQ(result.Ok(), std::string(c.error).empty());
    }
}

TEST(ApiPayloadsTest, NullWhereAnObjectIsExpectedIsAnAbsentRecord) {
    // A null document is a success without a record, so callers have to test for both.
    auto level = ParseLibraryLevel("null");
    EXPECT_TRUE(level.Ok()) << level.ErrorText();
    EXPECT_FALSE(level.Value().has_value());

    auto list = ParseLevelList(R"([{"paint_stamp":"a"},null,{"paint_stamp":"c"}])");
    ASSERT_TRUE(list.Ok()) << list.ErrorText();
    // The null entry keeps its place, so the third record stays at index 2; writing the list gives
    // null there again.
    ASSERT_EQ(list.Value()->size(), 3u);
    EXPECT_EQ((*list.Value())[0]->paint_stamp, "a");
    EXPECT_FALSE((*list.Value())[1].has_value());
    EXPECT_EQ(ToJson(*list.Value()).dump(),
              R"([{"paint_stamp":"a","internet_calendar":0,"edge_stamp":0,"key_type":0},null,)"
              R"({"paint_stamp":"c","internet_calendar":0,"edge_stamp":0,"key_type":0}])");
}

TEST(ApiPayloadsTest, ALevelListIsABareArrayAndAnErrorInsideItSaysWhere) {
    // An empty array is a present list with no entries, not an absent one.
    EXPECT_EQ(ParseLevelList("[]").Value(), LevelListPayload{});
    EXPECT_EQ(ParseLevelList(R"({"data":[]})").ErrorText(), "document: expected an array, found object");
    // Indexes in the path count from zero: the first record is good, so the bad one is [1].
    EXPECT_EQ(ParseLevelList(R"([{"paint_stamp":"a"},{"key_type":true}])").ErrorText(),
              "[1].key_type: expected an integer of 32 bits, found boolean");
}

TEST(ApiPayloadsTest, TheLaunchDataKeepsItsOrderAndItsConfigurationObjectAsSent) {
    // The configuration names zeta before alpha so that sorting would show. The text under the
    // unknown member's pigeon_hole would be a type error if names were matched below the top
    // level.
    auto result = ParseApiLaunch(R"({
        "kite_flying":[{"footprint_marker":1,"chain_moniker":"daily","mold_form":5,"spider_web":"",
                        "desert_mirage":"https://h/files/banners/daily.webp","tongue_canvas":"Daily"}],
        "pigeon_hole":[{"footprint_marker":1,"pigeonhole_stamp":"cat-for-you","pigeonhole_title":"For You",
                        "tongue_pigeonhole_title":"For You"},
                       {"footprint_marker":2,"pigeonhole_stamp":"cat-animals","pigeonhole_title":"Animals"}],
        "param_config":{"zeta":1,"alpha":{"nested":[1,2]}},
        "unused":{"pigeon_hole":"skipped"}})");
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    const ApiLaunchStruct& launch = *result.Value();
    ASSERT_EQ(launch.kite_flying->size(), 1u);
    EXPECT_EQ((*launch.kite_flying)[0]->mold_form, 5);
    EXPECT_EQ((*launch.kite_flying)[0]->desert_mirage, "https://h/files/banners/daily.webp");
    ASSERT_EQ(launch.pigeon_hole->size(), 2u);
    EXPECT_EQ((*launch.pigeon_hole)[0]->pigeonhole_title, "For You");
    EXPECT_EQ((*launch.pigeon_hole)[1]->footprint_marker, 2);
    // The second category leaves this title out, so it must stay absent and not take the value of
    // pigeonhole_title or of the entry before it.
    EXPECT_FALSE((*launch.pigeon_hole)[1]->tongue_pigeonhole_title.has_value());
    EXPECT_EQ(launch.param_config->dump(), R"({"zeta":1,"alpha":{"nested":[1,2]}})");
    // Writing and reading again must give an equal value, absent members and configuration
    // included.
    EXPECT_EQ(ParseApiLaunch(ToJson(launch).dump()).Value(), launch);
}

TEST(ApiPayloadsTest, LaunchDataWithoutConfigurationLeavesItAbsent) {
    struct Case {
        const char* document;
        const char* error;
    };
    // A configuration that is missing and one that is null both read as absent, but an array in
    // its place is an error. The path grows with the depth: a bad marker in the second category is
    // reported as pigeon_hole[1].footprint_marker.
    const std::vector<Case> cases = {
        {R"({"pigeon_hole":[]})", ""},
        {R"({"param_config":null})", ""},
        {R"({"param_config":[]})", "param_config: expected an object, found array"},
        {R"({"pigeon_hole":[{"footprint_marker":1},{"footprint_marker":"2"}]})",
         "pigeon_hole[1].footprint_marker: expected an integer of 32 bits, found string"},
        {R"({"kite_flying":{}})", "kite_flying: expected an array, found object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        auto result = ParseApiLaunch(c.document);
        // Here the whole error text must match, and a successful parse has an empty one.
        EXPECT_EQ(result.ErrorText(), c.error);
        // The value is looked at only after a success; both documents that parse carry no
        // configuration object.
        if (result.Ok()) {
            EXPECT_FALSE(result.Value()->param_config.has_value());
        }
    }
}

}  // namespace
}  // namespace hp::transfer
