#include "level/GalleryCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "GalleryBytes.h"
#include "LargestAllocation.h"

namespace hp::level {
namespace {

using test::Bytes;
using test::Concat;
using test::Hex;

// A gallery file whose only content is one level record under the key "u".
fs::Bytes OneLevelFile(const fs::Bytes& level) { return Concat({Bytes("93 c0 c0 81 a1 75"), level}); }

// A level record with absent texts, zero codes, the given online date and save record bytes.
fs::Bytes LevelRecord(const fs::Bytes& onlineDate, const fs::Bytes& save) {
    return Concat({Bytes("9a c0 c0 c0 c0"), onlineDate, Bytes("00 00 00 00"), save});
}

// A save record with rate 0 and everything else empty, but with the given areas and groups fields.
fs::Bytes SaveRecord(const fs::Bytes& areas, const fs::Bytes& groups) {
    return Concat({Bytes("98 00 00 c2 c2 c2 c0"), areas, groups});
}

UserPlayedData WithOneLevel(std::shared_ptr<LevelData> level) {
    UserPlayedData data;
    data.LevelDataDict.emplace();
    data.LevelDataDict->Set("u", std::move(level));
    return data;
}

std::shared_ptr<LevelData> BareLevel() {
    auto level = std::make_shared<LevelData>();
    level->LevelSave = nullptr;
    return level;
}

const LevelData& OnlyLevel(const Result<std::optional<UserPlayedData>>& decoded) {
    static const LevelData none;
    if (!decoded.Ok() || !decoded.Value() || !decoded.Value()->LevelDataDict ||
        decoded.Value()->LevelDataDict->Size() != 1)
        return ADD_FAILURE() << "expected one level, got: " << decoded.ErrorText(), none;
    const auto& level = decoded.Value()->LevelDataDict->begin()->second;
    return level ? *level : none;
}

// The layout of a whole file, field by field: one level in progress with a history.
const fs::Bytes kGolden = Bytes(
    "93"
    " 91 a2 75 31"  // in progress: ["u1"]
    " 90"           // completed: []
    " 81 a2 75 31"  // map with one entry "u1":
    " 9a a2 75 31"
    " af 68 74 74 70 73 3a 2f 2f 78 2f 70 2e 7a 69 70"       // "https://x/p.zip"
    " c0"                                                    // no thumbnail address
    " a7 41 6e 69 6d 61 6c 73"                               // "Animals"
    " ce 65 e1 1a 80"                                        // 1709251200
    " 00 01 01 02"                                           // Normal, Color, AD, Hot
    " 98 28 cd 01 2c c2 c2 c2 93 05 cc 80 cd 01 00 c0 c0");  // 40 %, 300 s, history [5, 128, 256]

UserPlayedData GoldenGallery() {
    auto level = std::make_shared<LevelData>();
    level->LevelUuid = "u1";
    level->LevelDataUrl = "https://x/p.zip";
    level->LevelAllCategories = "Animals";
    level->LevelOnlineDate = 1709251200;
    level->LevelColor = LevelColorType::Color;
    level->LevelLock = LevelLockType::AD;
    level->LevelTag = LevelTagType::Hot;
    level->LevelSave->LevelRate = 40;
    level->LevelSave->LevelPlayedSeconds = 300;
    level->LevelSave->LevelPlaybackIndex = std::vector<std::int32_t>{5, 128, 256};
    UserPlayedData data;
    data.LevelInProgress = std::vector<std::string>{"u1"};
    data.LevelCompleted = std::vector<std::string>{};
    data.LevelDataDict.emplace();
    data.LevelDataDict->Set("u1", level);
    return data;
}

TEST(GalleryCodecTest, WritesTheLayoutByteForByte) {
    EXPECT_EQ(Hex(GalleryCodec::Serialize(GoldenGallery())), Hex(kGolden));
}

TEST(GalleryCodecTest, ReadsTheLayoutBackIntoTheSameRecords) {
    auto decoded = GalleryCodec::Deserialize(kGolden);
    ASSERT_TRUE(decoded.Ok()) << decoded.ErrorText();
    ASSERT_TRUE(decoded.Value().has_value());
    EXPECT_EQ(decoded.Value()->LevelInProgress, (std::vector<std::string>{"u1"}));
    EXPECT_EQ(decoded.Value()->LevelCompleted, std::vector<std::string>{});
    const auto& level = OnlyLevel(decoded);
    EXPECT_EQ(level.LevelUuid, "u1");
    EXPECT_EQ(level.LevelDataUrl, "https://x/p.zip");
    EXPECT_EQ(level.LevelThumbUrl, std::nullopt);
    EXPECT_EQ(level.LevelAllCategories, "Animals");
    EXPECT_EQ(level.LevelOnlineDate, 1709251200);
    EXPECT_EQ(level.LevelColor, LevelColorType::Color);
    EXPECT_EQ(level.LevelLock, LevelLockType::AD);
    EXPECT_EQ(level.LevelTag, LevelTagType::Hot);
    ASSERT_NE(level.LevelSave, nullptr);
    EXPECT_EQ(*level.LevelSave, *GoldenGallery().LevelDataDict->begin()->second->LevelSave);
}

TEST(GalleryCodecTest, IntegersTakeTheirShortestForm) {
    struct Case {
        std::int64_t value;
        const char* bytes;
    };
    const std::vector<Case> cases{
        {0, "00"},
        {127, "7f"},
        {128, "cc 80"},
        {255, "cc ff"},
        {256, "cd 01 00"},
        {65535, "cd ff ff"},
        {65536, "ce 00 01 00 00"},
        {4294967295, "ce ff ff ff ff"},
        {4294967296, "cf 00 00 00 01 00 00 00 00"},
        {-1, "ff"},
        {-32, "e0"},
        {-33, "d0 df"},
        {-128, "d0 80"},
        {-129, "d1 ff 7f"},
        {-32768, "d1 80 00"},
        {-32769, "d2 ff ff 7f ff"},
        {-2147483649, "d3 ff ff ff ff 7f ff ff ff"},
    };
    for (const auto& c : cases) {
        auto level = BareLevel();
        level->LevelOnlineDate = c.value;
        auto expected = OneLevelFile(LevelRecord(Bytes(c.bytes), Bytes("c0")));
        auto written = GalleryCodec::Serialize(WithOneLevel(level));
        EXPECT_EQ(Hex(written), Hex(expected)) << "value " << c.value;
        EXPECT_EQ(OnlyLevel(GalleryCodec::Deserialize(expected)).LevelOnlineDate, c.value) << "value " << c.value;
    }
}

TEST(GalleryCodecTest, AnEmptySaveRecordAndAnAbsentOne) {
    auto level = BareLevel();
    EXPECT_EQ(Hex(GalleryCodec::Serialize(WithOneLevel(level))),
              Hex(OneLevelFile(LevelRecord(Bytes("00"), Bytes("c0")))))
        << "a level without a save record ends with nil";
    level->LevelSave = std::make_shared<LevelSaveData>();
    EXPECT_EQ(Hex(GalleryCodec::Serialize(WithOneLevel(level))),
              Hex(OneLevelFile(LevelRecord(Bytes("00"), Bytes("98 00 00 c2 c2 c2 c0 c0 c0")))));
}

TEST(GalleryCodecTest, ThirtyTwoBitFieldsAndFlags) {
    auto level = BareLevel();
    level->LevelSave = std::make_shared<LevelSaveData>();
    level->LevelSave->LevelRate = std::numeric_limits<std::int32_t>::min();
    level->LevelSave->LevelPlayedSeconds = std::numeric_limits<std::int32_t>::max();
    level->LevelSave->ReservedFlag = true;
    level->LevelSave->LevelPlaybackIndex = std::vector<std::int32_t>{};
    const auto expected =
        OneLevelFile(LevelRecord(Bytes("00"), Bytes("98 d2 80 00 00 00 ce 7f ff ff ff c2 c3 c2 90 c0 c0")));
    EXPECT_EQ(Hex(GalleryCodec::Serialize(WithOneLevel(level))), Hex(expected));
    EXPECT_EQ(*OnlyLevel(GalleryCodec::Deserialize(expected)).LevelSave, *level->LevelSave);
}

TEST(GalleryCodecTest, SourceRecordsWriteFloatsAsSinglePrecision) {
    LevelAreaSource area{12, 24, 150.5f, 800, 100, 300, 700, 900};
    LevelGroupSource group{3, "#ff8800", std::vector<std::int32_t>{7, 9}};
    auto level = BareLevel();
    level->LevelSave = std::make_shared<LevelSaveData>();
    level->LevelSave->LevelAreasSource = std::vector<std::optional<LevelAreaSource>>{area, std::nullopt};
    level->LevelSave->LevelGroupsSource = std::vector<std::optional<LevelGroupSource>>{group};
    const auto expected = OneLevelFile(LevelRecord(
        Bytes("00"), SaveRecord(Bytes("92 98 0c ca 41 c0 00 00 ca 43 16 80 00 ca 44 48 00 00 64 cd 01 2c cd 02 bc "
                                      "cd 03 84 c0"),
                                Bytes("91 93 03 a7 23 66 66 38 38 30 30 92 07 09"))));
    EXPECT_EQ(Hex(GalleryCodec::Serialize(WithOneLevel(level))), Hex(expected));
    EXPECT_EQ(*OnlyLevel(GalleryCodec::Deserialize(expected)).LevelSave, *level->LevelSave);
}

TEST(GalleryCodecTest, FloatsAreFloat32EvenWithWholeValues) {
    struct Case {
        float value;
        const char* bytes;
    };
    for (const auto& c : std::vector<Case>{{0.0f, "ca 00 00 00 00"},
                                           {-0.0f, "ca 80 00 00 00"},
                                           {24.0f, "ca 41 c0 00 00"},
                                           {-3.0f, "ca c0 40 00 00"},
                                           {1e10f, "ca 50 15 02 f9"},
                                           {0.1f, "ca 3d cc cc cd"}}) {
        auto level = BareLevel();
        level->LevelSave = std::make_shared<LevelSaveData>();
        level->LevelSave->LevelAreasSource = std::vector<std::optional<LevelAreaSource>>{LevelAreaSource{}};
        level->LevelSave->LevelAreasSource->at(0)->FontSize = c.value;
        const auto expected = OneLevelFile(LevelRecord(
            Bytes("00"),
            SaveRecord(Concat({Bytes("91 98 00"), Bytes(c.bytes), Bytes("ca 00 00 00 00 ca 00 00 00 00 00 00 00 00")}),
                       Bytes("c0"))));
        EXPECT_EQ(Hex(GalleryCodec::Serialize(WithOneLevel(level))), Hex(expected)) << "value " << c.value;
        auto read = OnlyLevel(GalleryCodec::Deserialize(expected)).LevelSave->LevelAreasSource->at(0)->FontSize;
        EXPECT_EQ(std::signbit(read), std::signbit(c.value)) << "value " << c.value;
        EXPECT_EQ(read, c.value);
    }
}

TEST(GalleryCodecTest, TextsAreUtf8InTheShortestStringForm) {
    struct Case {
        std::string text;
        const char* header;
    };
    const std::vector<Case> cases{
        {"", "a0"},
        {std::string(31, 'x'), "bf"},
        {std::string(32, 'x'), "d9 20"},
        {std::string(255, 'x'), "d9 ff"},
        {std::string(256, 'x'), "da 01 00"},
        {std::string(65536, 'x'), "db 00 01 00 00"},
        {"Café ☕ 日本", "b0"},  // 16 bytes of UTF-8
    };
    for (const auto& c : cases) {
        auto level = BareLevel();
        level->LevelAllCategories = c.text;
        auto written = GalleryCodec::Serialize(WithOneLevel(level));
        auto expected = OneLevelFile(Concat({Bytes("9a c0 c0 c0"), Bytes(c.header),
                                             fs::Bytes(c.text.begin(), c.text.end()), Bytes("00 00 00 00 00 c0")}));
        EXPECT_EQ(written, expected) << "text of " << c.text.size() << " bytes, header " << c.header;
        EXPECT_EQ(OnlyLevel(GalleryCodec::Deserialize(written)).LevelAllCategories, c.text);
    }
}

TEST(GalleryCodecTest, TheMapKeepsItsOrderAndItsSizeForm) {
    UserPlayedData data;
    data.LevelDataDict.emplace();
    std::vector<std::string> keys;
    for (int i = 0; i < 16; ++i) keys.push_back(std::string(1, static_cast<char>('p' - i)));
    for (const auto& key : keys) data.LevelDataDict->Set(key, nullptr);
    auto written = GalleryCodec::Serialize(data);
    EXPECT_EQ(Hex(fs::Bytes(written.begin(), written.begin() + 6)), "93 c0 c0 de 00 10") << "16 entries: map 16";
    auto decoded = GalleryCodec::Deserialize(written);
    ASSERT_TRUE(decoded.Ok()) << decoded.ErrorText();
    std::vector<std::string> read;
    for (const auto& [key, level] : *decoded.Value()->LevelDataDict) read.push_back(key);
    EXPECT_EQ(read, keys);
}

TEST(GalleryCodecTest, AbsentPartsStayAbsent) {
    auto decoded = GalleryCodec::Deserialize(Bytes("93 c0 c0 c0"));
    ASSERT_TRUE(decoded.Ok()) << decoded.ErrorText();
    ASSERT_TRUE(decoded.Value().has_value());
    EXPECT_FALSE(decoded.Value()->LevelInProgress.has_value());
    EXPECT_FALSE(decoded.Value()->LevelDataDict.has_value()) << "a nil map reads as an absent map";
    EXPECT_EQ(Hex(GalleryCodec::Serialize(*decoded.Value())), "93 c0 c0 c0");

    auto absent = GalleryCodec::Deserialize(Bytes("c0"));
    EXPECT_TRUE(absent.Ok());
    EXPECT_FALSE(absent.Value().has_value());
    EXPECT_EQ(Hex(GalleryCodec::Serialize(std::nullopt)), "c0");
}

TEST(GalleryCodecTest, UnknownTrailingFieldsAreSkippedAndMissingOnesDefault) {
    // Nine area fields: the ninth, a map, is skipped. Five: XMax, YMin and YMax stay 0.
    const auto areas = Bytes(
        "92"
        " 99 0c ca 41 c0 00 00 ca 43 16 80 00 ca 44 48 00 00 64 cd 01 2c cd 02 bc cd 03 84 81 a1 78 01"
        " 95 0d ca 3f 80 00 00 ca 40 00 00 00 ca 40 40 00 00 05");
    // A group record of four fields, a save record of ten, a level record of eleven, a file record of four.
    const auto groups = Bytes("91 94 01 c0 91 02 c3");
    const auto file = Concat({Bytes("94 c0 c0 81 a1 75 9b c0 c0 c0 c0 00 00 00 00 00"), Bytes("9a 00 00 c2 c2 c2 c0"),
                              areas, groups, Bytes("c0 a1 7a"),     // save ends
                              Bytes("cb 3f f0 00 00 00 00 00 00"),  // eleventh level field
                              Bytes("c3")});                        // fourth file field
    auto decoded = GalleryCodec::Deserialize(file);
    ASSERT_TRUE(decoded.Ok()) << decoded.ErrorText();
    const auto& save = *OnlyLevel(decoded).LevelSave;
    ASSERT_TRUE(save.LevelAreasSource.has_value());
    ASSERT_EQ(save.LevelAreasSource->size(), 2u);
    EXPECT_EQ(save.LevelAreasSource->at(0), (LevelAreaSource{12, 24, 150.5f, 800, 100, 300, 700, 900}));
    EXPECT_EQ(save.LevelAreasSource->at(1), (LevelAreaSource{13, 1, 2, 3, 5, 0, 0, 0}));
    ASSERT_TRUE(save.LevelGroupsSource.has_value());
    EXPECT_EQ(save.LevelGroupsSource->at(0), (LevelGroupSource{1, std::nullopt, std::vector<std::int32_t>{2}}));

    // Short records: a save record of three fields, a level of five.
    auto shortSave = GalleryCodec::Deserialize(OneLevelFile(LevelRecord(Bytes("00"), Bytes("93 28 05 c3"))));
    ASSERT_TRUE(shortSave.Ok()) << shortSave.ErrorText();
    LevelSaveData expected;
    expected.LevelRate = 40;
    expected.LevelPlayedSeconds = 5;
    expected.LevelIsFavorite = true;
    EXPECT_EQ(*OnlyLevel(shortSave).LevelSave, expected);
    auto shortLevel = GalleryCodec::Deserialize(OneLevelFile(Bytes("95 a1 61 c0 c0 c0 cd 01 00")));
    ASSERT_TRUE(shortLevel.Ok()) << shortLevel.ErrorText();
    EXPECT_EQ(OnlyLevel(shortLevel).LevelOnlineDate, 256);
    EXPECT_EQ(OnlyLevel(shortLevel).LevelTag, LevelTagType::None);
    EXPECT_EQ(OnlyLevel(shortLevel).LevelSave, nullptr);
}

TEST(GalleryCodecTest, IntegersAndFloatsAreAcceptedInAnyFormThatFits) {
    // Rate 40 as uint 16 and seconds 5 as int 64; a float 64 font size.
    auto decoded = GalleryCodec::Deserialize(OneLevelFile(LevelRecord(
        Bytes("cf 00 00 00 00 00 00 01 00"),
        Bytes("98 cd 00 28 d3 00 00 00 00 00 00 00 05 c2 c2 c2 c0 91 92 d0 07 cb 40 38 00 00 00 00 00 00 c0"))));
    ASSERT_TRUE(decoded.Ok()) << decoded.ErrorText();
    const auto& level = OnlyLevel(decoded);
    EXPECT_EQ(level.LevelOnlineDate, 256);
    EXPECT_EQ(level.LevelSave->LevelRate, 40);
    EXPECT_EQ(level.LevelSave->LevelPlayedSeconds, 5);
    EXPECT_EQ(level.LevelSave->LevelAreasSource->at(0), (LevelAreaSource{7, 24, 0, 0, 0, 0, 0, 0}));
}

TEST(GalleryCodecTest, BytesThatAreNoGalleryAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        fs::Bytes bytes;
        const char* error;
    };
    const std::vector<Case> cases{
        {"empty file", {}, "unexpected end of data at byte 0"},
        {"cut short", fs::Bytes(kGolden.begin(), kGolden.end() - 1), "unexpected end"},
        {"a map where a record goes", Bytes("81 a1 61 c0"), "expected an array, found a map"},
        {"a text where an integer goes", OneLevelFile(LevelRecord(Bytes("a1 61"), Bytes("c0"))), "expected an integer"},
        {"rate beyond 32 bits", OneLevelFile(LevelRecord(Bytes("00"), Bytes("98 ce 80 00 00 00 00 c2 c2 c2 c0 c0 c0"))),
         "2147483648 does not fit 32 bits"},
        {"date beyond 64 bits", OneLevelFile(LevelRecord(Bytes("cf ff ff ff ff ff ff ff ff"), Bytes("c0"))),
         "out of range"},
        {"an integer where a flag goes", OneLevelFile(LevelRecord(Bytes("00"), Bytes("98 00 00 01 c2 c2 c0 c0 c0"))),
         "expected a boolean"},
        {"a key that is no text", Bytes("93 c0 c0 81 01 c0"), "expected a text"},
        {"a uuid that is nil", Bytes("93 91 c0 c0 c0"), "expected a text"},
        {"a uuid twice in the map", Bytes("93 c0 c0 82 a1 75 c0 a1 75 c0"), "\"u\" appears twice"},
        {"the unused type byte", Bytes("94 c0 c0 c0 c1"), "invalid type 0xc1"},
    };
    for (const auto& c : cases) {
        auto decoded = GalleryCodec::Deserialize(c.bytes);
        EXPECT_FALSE(decoded.Ok()) << c.name;
        EXPECT_NE(decoded.ErrorText().find(c.error), std::string::npos)
            << c.name << ": expected an error with \"" << c.error << "\", got \"" << decoded.ErrorText() << "\"";
    }
}

// A file whose reading stops early would be adopted nearly empty and then saved over the real one, so
// anything but one whole gallery record that spans the whole file is refused.
TEST(GalleryCodecTest, OnlyOneWholeGalleryRecordThatFillsTheFileIsAccepted) {
    auto changed = [](std::size_t at, std::uint8_t to) {
        fs::Bytes bytes = kGolden;
        bytes[at] = to;
        return bytes;
    };
    struct Case {
        const char* name;
        fs::Bytes bytes;
        const char* error;
    };
    const std::vector<Case> cases{
        // 93 → 92: the map is left over after the two lists.
        {"a file record of two fields", changed(0, 0x92), "2 of its 3 fields"},
        {"a file record of one field", Bytes("91 c0"), "1 of its 3 fields"},
        {"a file record of no fields", Bytes("90"), "0 of its 3 fields"},
        {"a byte after the record", Concat({kGolden, Bytes("00")}), "1 byte after the gallery"},
        {"a second record after the first", Concat({kGolden, kGolden}), "after the gallery"},
        {"a byte after an absent gallery", Bytes("c0 c0"), "1 byte after the gallery"},
        // 81 → 80: an empty map, and the level is left over.
        {"the map's size cut to none", changed(6, 0x80), "after the gallery"},
        {"the map's size raised", changed(6, 0x82), "unexpected end"},
        // 9a → 98: the level's tag and save record are read as the next key.
        {"the level's field count cut", changed(10, 0x98), "after the gallery"},
        {"the in-progress list cut to none", changed(1, 0x90), "expected an array"},
        {"the save record's history count raised", changed(56, 0x94), "expected an integer"},
        {"the last byte changed from nil to an integer", changed(kGolden.size() - 1, 0x00), "expected an array"},
    };
    ASSERT_EQ(kGolden[6], 0x81);
    ASSERT_EQ(kGolden[10], 0x9a);
    ASSERT_EQ(kGolden[56], 0x93);
    for (const auto& c : cases) {
        auto decoded = GalleryCodec::Deserialize(c.bytes);
        EXPECT_FALSE(decoded.Ok()) << c.name;
        EXPECT_NE(decoded.ErrorText().find(c.error), std::string::npos)
            << c.name << ": expected an error with \"" << c.error << "\", got \"" << decoded.ErrorText() << "\"";
    }
}

TEST(GalleryCodecTest, EveryFileCutShortIsRefused) {
    for (std::size_t size = 0; size < kGolden.size(); ++size) {
        auto decoded = GalleryCodec::Deserialize(std::span(kGolden).first(size));
        EXPECT_FALSE(decoded.Ok()) << "the first " << size << " of " << kGolden.size() << " bytes were accepted";
    }
}

// One changed bit may turn a value into another value that fits (a rate, a letter of a uuid); what it must
// never do is leave a gallery with fewer levels, list entries or fills than the file holds.
TEST(GalleryCodecTest, NoSingleFlippedBitDropsALevelOrAFill) {
    auto shape = [](const UserPlayedData& data) {
        std::vector<std::size_t> sizes{data.LevelInProgress ? data.LevelInProgress->size() : 0,
                                       data.LevelCompleted ? data.LevelCompleted->size() : 0,
                                       data.LevelDataDict ? data.LevelDataDict->Size() : 0};
        if (data.LevelDataDict)
            for (const auto& [uuid, level] : *data.LevelDataDict)
                sizes.push_back(level && level->LevelSave && level->LevelSave->LevelPlaybackIndex
                                    ? level->LevelSave->LevelPlaybackIndex->size()
                                    : 0);
        return sizes;
    };
    auto second = GoldenGallery();
    auto done = std::make_shared<LevelData>();
    done->LevelUuid = "u2";
    done->LevelOnlineDate = 1709251200;
    done->LevelSave->LevelRate = 100;
    done->LevelSave->LevelPlaybackIndex = std::vector<std::int32_t>{1, 2, 3, 4};
    second.LevelCompleted = std::vector<std::string>{"u2"};
    second.LevelDataDict->Set("u2", done);

    for (const auto& gallery : {GoldenGallery(), second}) {
        const auto file = GalleryCodec::Serialize(gallery);
        const auto expected = shape(gallery);
        for (std::size_t at = 0; at < file.size(); ++at) {
            for (int bit = 0; bit < 8; ++bit) {
                fs::Bytes flipped = file;
                flipped[at] ^= static_cast<std::uint8_t>(1 << bit);
                auto decoded = GalleryCodec::Deserialize(flipped);
                if (!decoded.Ok()) continue;
                ASSERT_TRUE(decoded.Value().has_value()) << "byte " << at << ", bit " << bit;
                EXPECT_EQ(shape(*decoded.Value()), expected)
                    << "byte " << at << ", bit " << bit << ": " << Hex(flipped);
            }
        }
    }
}

// The deepest file the layout allows: file, map, level, save record, group array, group record and the
// group's region indices.
fs::Bytes DeepestFile(const fs::Bytes& extraGroupField) {
    return OneLevelFile(LevelRecord(
        Bytes("00"), SaveRecord(Bytes("c0"), Concat({Bytes(extraGroupField.empty() ? "91 93 01 c0 92 07 09"
                                                                                   : "91 94 01 c0 92 07 09"),
                                                     extraGroupField}))));
}

TEST(GalleryCodecTest, NestingIsAdmittedToTheLayoutsDepthAndRefusedBeyond) {
    auto deepest = GalleryCodec::Deserialize(DeepestFile({}));
    ASSERT_TRUE(deepest.Ok()) << deepest.ErrorText();
    EXPECT_EQ(OnlyLevel(deepest).LevelSave->LevelGroupsSource->at(0)->Indices, (std::vector<std::int32_t>{7, 9}));

    auto skippedAtTheLimit = GalleryCodec::Deserialize(DeepestFile(Bytes("91 01")));
    EXPECT_TRUE(skippedAtTheLimit.Ok()) << skippedAtTheLimit.ErrorText();

    auto oneDeeper = GalleryCodec::Deserialize(DeepestFile(Bytes("91 91 01")));
    EXPECT_FALSE(oneDeeper.Ok());
    EXPECT_NE(oneDeeper.ErrorText().find("nested deeper than 7 levels"), std::string::npos) << oneDeeper.ErrorText();

    // A hundred thousand nested arrays in a skipped field: refused, and no recursion to overflow the stack.
    fs::Bytes bomb(100000, 0x91);
    bomb.push_back(0x01);
    auto refused = GalleryCodec::Deserialize(Concat({Bytes("94 c0 c0 c0"), bomb}));
    EXPECT_FALSE(refused.Ok());
    EXPECT_NE(refused.ErrorText().find("nested deeper"), std::string::npos) << refused.ErrorText();
}

TEST(GalleryCodecTest, ClaimedLengthsBeyondTheFileAreRefusedBeforeAllocating) {
    struct Case {
        const char* name;
        fs::Bytes bytes;
    };
    // Each header claims 2^30 elements or bytes in a file of a few bytes.
    const std::vector<Case> cases{
        {"text of 1 GiB", OneLevelFile(Bytes("9a db 40 00 00 00"))},
        {"uuid list of 2^30", Bytes("93 dd 40 00 00 00")},
        {"map of 2^30", Bytes("93 c0 c0 df 40 00 00 00")},
        {"history of 2^30", OneLevelFile(LevelRecord(Bytes("00"), Bytes("98 00 00 c2 c2 c2 dd 40 00 00 00")))},
        {"skipped binary of 1 GiB", Bytes("94 c0 c0 c0 c6 40 00 00 00")},
        {"skipped extension of 1 GiB", Bytes("94 c0 c0 c0 c9 40 00 00 00 01")},
        {"skipped array of 2^30", Bytes("94 c0 c0 c0 dd 40 00 00 00")},
    };
    for (const auto& c : cases) {
        Result<std::optional<UserPlayedData>> decoded = std::nullopt;
        std::size_t largest = 0;
        {
            test::LargestAllocation probe;
            decoded = GalleryCodec::Deserialize(c.bytes);
            largest = probe.Bytes();
        }
        EXPECT_FALSE(decoded.Ok()) << c.name;
        EXPECT_NE(decoded.ErrorText().find("claims more than"), std::string::npos)
            << c.name << ": " << decoded.ErrorText();
        EXPECT_LT(largest, 4096u) << c.name << ": the decoder allocated " << largest << " bytes at once";
    }
}

}  // namespace
}  // namespace hp::level
