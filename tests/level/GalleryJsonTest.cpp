#include "level/GalleryJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GalleryBytes.h"
#include "level/GalleryCodec.h"

namespace hp::level {
namespace {

using test::Bytes;
using test::Hex;
using Json = nlohmann::ordered_json;

// A file with every kind of value: texts (one absent, one not ASCII), a 64-bit date, an unknown lock code,
// negative numbers, whole and fractional floats, NaN, absent and empty arrays, a nil record and a nil map
// entry.
fs::Bytes RichFile() {
    auto level = std::make_shared<LevelData>();
    level->LevelUuid = "ü-1";
    level->LevelDataUrl = "https://x/p.zip";
    level->LevelAllCategories = "Tiere & Café";
    level->LevelOnlineDate = 4294967296;
    level->LevelLock = static_cast<LevelLockType>(7);
    auto& save = *level->LevelSave;
    save.LevelRate = 100;
    save.LevelPlayedSeconds = -1;
    save.ReservedFlag = true;
    save.LevelPlaybackIndex = std::vector<std::int32_t>{3, 1};
    save.LevelAreasSource = std::vector<std::optional<LevelAreaSource>>{
        LevelAreaSource{1, 24, 0.1f, -7.038531e-26f, 0, 2048, -5, 9},
        LevelAreaSource{2, std::numeric_limits<float>::quiet_NaN(), -0.0f, std::numeric_limits<float>::infinity()},
        std::nullopt};
    save.LevelGroupsSource = std::vector<std::optional<LevelGroupSource>>{LevelGroupSource{1, std::nullopt, {}}};
    auto bare = std::make_shared<LevelData>();
    bare->LevelSave = nullptr;
    UserPlayedData data;
    data.LevelCompleted = std::vector<std::string>{"ü-1"};
    data.LevelDataDict.emplace();
    data.LevelDataDict->Set("ü-1", level);
    data.LevelDataDict->Set("bare", bare);
    data.LevelDataDict->Set("nil", nullptr);
    return GalleryCodec::Serialize(data);
}

fs::Bytes ThroughJson(const fs::Bytes& bytes) {
    auto decoded = GalleryCodec::Deserialize(bytes);
    EXPECT_TRUE(decoded.Ok()) << decoded.ErrorText();
    // Through text, as the tool prints it and reads it back.
    auto text = GalleryJson::ToJson(decoded.Ok() ? decoded.Value() : std::nullopt).dump(2);
    auto back = GalleryJson::FromJson(Json::parse(text));
    EXPECT_TRUE(back.Ok()) << back.ErrorText();
    return back.Ok() && back.Value() ? GalleryCodec::Serialize(*back.Value()) : GalleryCodec::Serialize(std::nullopt);
}

TEST(GalleryJsonTest, EncodingWhatWasDumpedGivesTheSameBytes) {
    for (const auto& file : {RichFile(), Bytes("93 c0 c0 c0"), Bytes("93 90 90 80"), Bytes("c0")})
        EXPECT_EQ(Hex(ThroughJson(file)), Hex(file));
}

TEST(GalleryJsonTest, EveryFieldUnderItsNameWithTheValuesTypes) {
    auto json = GalleryJson::ToJson(GalleryCodec::Deserialize(RichFile()).Value());
    EXPECT_EQ(json["LevelInProgress"], nullptr);
    const auto& level = json["LevelDataDict"]["ü-1"];
    std::vector<std::string> names;
    for (const auto& [name, value] : level.items()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"LevelUuid", "LevelDataUrl", "LevelThumbUrl", "LevelAllCategories",
                                               "LevelOnlineDate", "LevelSize", "LevelColor", "LevelLock", "LevelTag",
                                               "LevelSave"}));
    EXPECT_EQ(level["LevelThumbUrl"], nullptr);
    EXPECT_EQ(level["LevelOnlineDate"].dump(), "4294967296");
    EXPECT_EQ(level["LevelLock"].dump(), "7");
    const auto& save = level["LevelSave"];
    EXPECT_EQ(save["ReservedFlag"].dump(), "true");
    // The one float whose shortest decimal would not read back through a double keeps its exact value.
    EXPECT_EQ(save["LevelAreasSource"][0].dump(),
              R"({"Index":1,"FontSize":24.0,"NumberX":0.1,"NumberY":-7.038530691851209e-26,"XMin":0,"XMax":2048,)"
              R"("YMin":-5,"YMax":9})");
    EXPECT_EQ(save["LevelAreasSource"][1]["FontSize"], "NaN");
    EXPECT_EQ(save["LevelAreasSource"][1]["NumberX"].dump(), "-0.0");
    EXPECT_EQ(save["LevelAreasSource"][2], nullptr);
    EXPECT_EQ(json["LevelDataDict"]["bare"]["LevelSave"], nullptr);
    EXPECT_EQ(json["LevelDataDict"]["nil"], nullptr);
}

TEST(GalleryJsonTest, MisspelledMissingOrMistypedMembersAreRefusedByPath) {
    const auto good = GalleryJson::ToJson(GalleryCodec::Deserialize(RichFile()).Value());
    struct Case {
        const char* name;
        Json json;
        const char* error;
    };
    auto edit = [&](auto change) {
        Json copy = good;
        change(copy);
        return copy;
    };
    const std::vector<Case> cases{
        {"not an object", Json::array(), "the gallery must be an object"},
        {"a gallery member missing", edit([](Json& j) { j.erase("LevelCompleted"); }), "LevelCompleted is missing"},
        {"unknown member", edit([](Json& j) { j["LevelDataDict"]["ü-1"]["LevelRating"] = 1; }),
         "LevelDataDict[\"ü-1\"].LevelRating is not a field of this record"},
        {"missing member", edit([](Json& j) { j["LevelDataDict"]["ü-1"]["LevelSave"].erase("LevelRate"); }),
         "LevelDataDict[\"ü-1\"].LevelSave.LevelRate is missing"},
        {"float for an integer", edit([](Json& j) { j["LevelDataDict"]["ü-1"]["LevelSave"]["LevelRate"] = 4.5; }),
         "LevelSave.LevelRate must be an integer"},
        {"beyond 32 bits", edit([](Json& j) { j["LevelDataDict"]["ü-1"]["LevelTag"] = 2147483648LL; }),
         "LevelTag is out of range"},
        {"text for a flag", edit([](Json& j) { j["LevelDataDict"]["ü-1"]["LevelSave"]["LevelUnlocked"] = "yes"; }),
         "LevelUnlocked must be true or false"},
        {"number for a text", edit([](Json& j) { j["LevelCompleted"][0] = 5; }), "LevelCompleted[0] must be a text"},
        {"text in the history",
         edit([](Json& j) { j["LevelDataDict"]["ü-1"]["LevelSave"]["LevelPlaybackIndex"][1] = "1"; }),
         "LevelPlaybackIndex[1] must be an integer"},
    };
    for (const auto& c : cases) {
        auto result = GalleryJson::FromJson(c.json);
        EXPECT_FALSE(result.Ok()) << c.name;
        EXPECT_NE(result.ErrorText().find(c.error), std::string::npos)
            << c.name << ": expected \"" << c.error << "\", got \"" << result.ErrorText() << "\"";
    }
}

}  // namespace
}  // namespace hp::level
