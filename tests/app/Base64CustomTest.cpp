#include "app/Base64Custom.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TestApp.h"

namespace hp::app {
namespace {

const std::string kStandard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

Base64Custom StandardCodec() {
    auto build = test::RepositoryBuildSettings();
    Base64Custom codec(build.Base64DefaultTable, build.Base64DefaultPad);
    codec.SetPad("=");
    codec.SetCodeTable(kStandard);
    return codec;
}

// The message of the Base64Error that `action` raises, or "no error".
template <typename F>
std::string ErrorOf(F action) {
    try {
        action();
    } catch (const Base64Error& error) {
        return error.what();
    }
    return "no error";
}

struct DecodeCase {
    const char* source;
    const char* expected;
};

class StandardDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(StandardDecode, GivesTheText) {
    const auto& c = GetParam();
    EXPECT_EQ(StandardCodec().Decode(c.source), c.expected) << "source \"" << c.source << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Sources, StandardDecode,
    ::testing::Values(DecodeCase{"YQ==", "a"}, DecodeCase{"YWI=", "ab"}, DecodeCase{"YWJj", "abc"}, DecodeCase{"", ""},
                      // The tail beyond whole groups of four is dropped.
                      DecodeCase{"YWJjZA", "abc"}, DecodeCase{"YWJjZ", "abc"},
                      // A pad in the dropped tail still trims: one character from it to the end.
                      DecodeCase{"YWJj=", "ab"},
                      // A pad in the middle trims every character from it to the end of the source.
                      DecodeCase{"YQ==YWJj", ""},
                      // More trim than decoded bytes leaves nothing.
                      DecodeCase{"Y=", ""},
                      // Bytes that are not UTF-8 become the replacement character.
                      DecodeCase{"/w==", "\xEF\xBF\xBD"}, DecodeCase{"w6k=", "\xC3\xA9"}));

TEST(Base64Custom, DefaultTableOfTheBuildDecodesInItsOwnOrder) {
    auto build = test::RepositoryBuildSettings();
    Base64Custom codec(build.Base64DefaultTable, build.Base64DefaultPad);
    // 'N' and 'J' stand at positions 24 and 16 of the default table, as 'Y' and 'Q' do in the standard one.
    EXPECT_EQ(codec.Decode("NJ" + build.Base64DefaultPad + build.Base64DefaultPad), "a");
}

TEST(Base64Custom, CharacterOutsideTheTableIsAnError) {
    auto codec = StandardCodec();
    EXPECT_EQ(ErrorOf([&] { codec.Decode("YW*j"); }),
              "cannot decode \"*\": it is neither in the code table nor the pad");
}

struct TableCase {
    const char* name;
    std::string table;
    std::string expected;
};

class CodeTableValidation : public ::testing::TestWithParam<TableCase> {};

TEST_P(CodeTableValidation, RaisesItsMessageAndKeepsTheOldTable) {
    const auto& c = GetParam();
    auto codec = StandardCodec();
    EXPECT_EQ(ErrorOf([&] { codec.SetCodeTable(c.table); }), c.expected) << c.name;
    EXPECT_EQ(codec.CodeTable(), kStandard) << c.name;
}

std::string WithAt(std::string table, std::size_t position, char c) {
    table[position] = c;
    return table;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CodeTableValidation,
    ::testing::Values(
        TableCase{"empty", "", "password table cannot be empty"},
        TableCase{"63 characters", kStandard.substr(1), "password table length must be greater than 64"},
        // 'B' repeats first, but the walk from the start finds 'A' again at the end before it reaches 'B'.
        TableCase{"repeats", WithAt(WithAt(kStandard, 2, 'B'), 63, 'A'), "password has more than one same wordA"},
        TableCase{"contains the pad", WithAt(kStandard, 63, '='), "password can not include pad word:="}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (auto& c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST(Base64Custom, TableOfExactly64DistinctCharactersIsAccepted) {
    auto codec = StandardCodec();
    auto reversed = std::string(kStandard.rbegin(), kStandard.rend());
    EXPECT_EQ(ErrorOf([&] { codec.SetCodeTable(reversed); }), "no error");
    EXPECT_EQ(codec.CodeTable(), reversed);
    // In the reversed table "+" stands for 1 and "/" for 0, so "+/==" is the single byte 1 × 4.
    EXPECT_EQ(codec.Decode("+/=="), "\x04");
}

struct PadCase {
    std::string pad;
    std::string expected;
};

class PadValidation : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadValidation, RaisesItsMessageAndKeepsTheOldPad) {
    const auto& c = GetParam();
    auto codec = StandardCodec();
    EXPECT_EQ(ErrorOf([&] { codec.SetPad(c.pad); }), c.expected) << "pad \"" << c.pad << "\"";
    EXPECT_EQ(codec.Pad(), "=");
    EXPECT_EQ(codec.Decode("YQ=="), "a") << "the old pad still decodes";
}

INSTANTIATE_TEST_SUITE_P(Pads, PadValidation,
                         ::testing::Values(PadCase{"", "pad can not empty"}, PadCase{"==", "pad length must be 1"},
                                           PadCase{"A", "password can not include pad word:A"}));

TEST(Base64Custom, PadIsOneCharacterNotOneByte) {
    auto codec = StandardCodec();
    codec.SetPad("\xC2\xA7");  // "§", two bytes of UTF-8
    EXPECT_EQ(codec.Decode("YQ\xC2\xA7\xC2\xA7"), "a");
}

}  // namespace
}  // namespace hp::app
