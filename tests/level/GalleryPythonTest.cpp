// Cross-checks the gallery file with an independent MessagePack implementation, Python's msgpack
// (gallery_crosscheck.py beside this file). Skipped when python3 or its msgpack module is missing.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "GalleryBytes.h"
#include "level/GalleryCodec.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace hp::level {
namespace {

using test::Hex;

struct Run {
    int status = -1;
    std::string output;
};

Run Shell(const std::string& command) {
    Run run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    while (auto read = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), read);
    run.status = pclose(pipe);
    return run;
}

const std::string kScript = std::string(HP_SOURCE_DIR) + "/tests/level/gallery_crosscheck.py";

// Debian's python3-msgpack belongs to the system interpreter, which another python3 earlier on PATH
// (pyenv, a virtualenv) would hide.
const std::string kPython = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";

class GalleryPythonTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (Shell(kPython + " -c 'import msgpack'").status != 0)
            GTEST_SKIP() << "python3 with its msgpack module (Debian python3-msgpack, scripts/install-deps) is missing";
    }

    // What Python reads from our bytes, as JSON.
    std::string DecodedThere(const fs::Bytes& bytes) {
        const auto path = dir / "ours.save";
        EXPECT_TRUE(fs::WriteFileAtomically(path, bytes).Ok());
        auto run = Shell(kPython + " " + kScript + " decode " + path);
        EXPECT_EQ(run.status, 0) << run.output;
        return run.output;
    }

    // The bytes Python writes for one of its galleries.
    fs::Bytes WrittenThere(const std::string& name) {
        const auto path = dir / (name + ".save");
        auto run = Shell(kPython + " " + kScript + " encode " + name + " " + path);
        EXPECT_EQ(run.status, 0) << run.output;
        return hp::test::FileBytes(path).value_or(fs::Bytes{});
    }

    hp::test::TempDir dir;
};

std::string Normalized(const std::string& json) { return nlohmann::ordered_json::parse(json).dump(); }

TEST_F(GalleryPythonTest, OurBytesDecodeThereToTheSameValues) {
    auto first = std::make_shared<LevelData>();
    first->LevelUuid = "ü-1";
    first->LevelDataUrl = "https://x/ü.zip";
    first->LevelAllCategories = "Tiere & Café";
    first->LevelOnlineDate = 1709251200;
    first->LevelColor = LevelColorType::Color;
    first->LevelLock = LevelLockType::AD;
    first->LevelTag = LevelTagType::Hot;
    auto& save = *first->LevelSave;
    save.LevelRate = 40;
    save.LevelPlayedSeconds = -129;
    save.LevelUnlocked = true;
    save.LevelPlaybackIndex = std::vector<std::int32_t>{5, 128, 65535, 65536};
    save.LevelAreasSource =
        std::vector<std::optional<LevelAreaSource>>{LevelAreaSource{12, 24, 150.5f, -2.5f, 100, 300, 700, 900}, {}};
    save.LevelGroupsSource = std::vector<std::optional<LevelGroupSource>>{LevelGroupSource{3, "#ff8800", {{7, 9}}}};
    UserPlayedData data;
    data.LevelInProgress = std::vector<std::string>{"ü-1"};
    data.LevelCompleted = std::vector<std::string>{};
    data.LevelDataDict.emplace();
    data.LevelDataDict->Set("ü-1", first);
    data.LevelDataDict->Set("nil", nullptr);

    EXPECT_EQ(Normalized(DecodedThere(GalleryCodec::Serialize(data))), Normalized(R"([["ü-1"], [], {
                  "ü-1": ["ü-1", "https://x/ü.zip", null, "Tiere & Café", 1709251200, 0, 1, 1, 2,
                          [40, -129, false, false, true, [5, 128, 65535, 65536],
                           [[12, 24.0, 150.5, -2.5, 100, 300, 700, 900], null],
                           [[3, "#ff8800", [7, 9]]]]],
                  "nil": null}])"));
}

TEST_F(GalleryPythonTest, TheirCanonicalBytesDecodeHereAndComeBackTheSame) {
    const auto theirs = WrittenThere("canonical");
    auto decoded = GalleryCodec::Deserialize(theirs);
    ASSERT_TRUE(decoded.Ok()) << decoded.ErrorText();
    ASSERT_TRUE(decoded.Value() && decoded.Value()->LevelDataDict);
    EXPECT_EQ(decoded.Value()->LevelCompleted, (std::vector<std::string>{"日本-2"}));
    const auto* second = decoded.Value()->LevelDataDict->Find("日本-2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ((*second)->LevelOnlineDate, -5);
    EXPECT_EQ(static_cast<int>((*second)->LevelLock), 7) << "an unknown lock code is carried unchanged";
    EXPECT_EQ((*second)->LevelSave->LevelPlayedSeconds, 2147483647);
    EXPECT_EQ((*second)->LevelSave->LevelPlaybackIndex, std::vector<std::int32_t>{});
    EXPECT_EQ(Hex(GalleryCodec::Serialize(*decoded.Value())), Hex(theirs))
        << "both sides write the same shortest forms";
}

TEST_F(GalleryPythonTest, TheirLongAndShortSourceRecordsDecodeHere) {
    auto decoded = GalleryCodec::Deserialize(WrittenThere("sources"));
    ASSERT_TRUE(decoded.Ok()) << decoded.ErrorText();
    ASSERT_TRUE(decoded.Value() && decoded.Value()->LevelDataDict);
    EXPECT_FALSE(decoded.Value()->LevelInProgress.has_value());
    const auto* nil = decoded.Value()->LevelDataDict->Find("nil");
    ASSERT_NE(nil, nullptr);
    EXPECT_EQ(*nil, nullptr);
    const auto& save = *(*decoded.Value()->LevelDataDict->Find("ü-1"))->LevelSave;
    EXPECT_EQ(save.LevelPlayedSeconds, -129);
    ASSERT_TRUE(save.LevelAreasSource.has_value());
    ASSERT_EQ(save.LevelAreasSource->size(), 3u);
    EXPECT_EQ(save.LevelAreasSource->at(0), (LevelAreaSource{12, 24, 150.5f, 800, 100, 300, 700, 900}))
        << "nine fields: the ninth is skipped";
    EXPECT_EQ(save.LevelAreasSource->at(1), (LevelAreaSource{13, 1, -2.5f, 3, 5, 0, 0, 0}))
        << "five fields: the rest keep 0";
    EXPECT_FALSE(save.LevelAreasSource->at(2).has_value());
    ASSERT_TRUE(save.LevelGroupsSource.has_value());
    EXPECT_EQ(save.LevelGroupsSource->at(0), (LevelGroupSource{3, "#ff8800", std::vector<std::int32_t>{7, 9}}));
    EXPECT_EQ(save.LevelGroupsSource->at(1), (LevelGroupSource{4, std::nullopt, std::nullopt}));
}

TEST_F(GalleryPythonTest, TheirNilMapDecodesHereAsAnAbsentMap) {
    const auto theirs = WrittenThere("nil-map");
    auto decoded = GalleryCodec::Deserialize(theirs);
    ASSERT_TRUE(decoded.Ok()) << decoded.ErrorText();
    ASSERT_TRUE(decoded.Value().has_value());
    EXPECT_EQ(decoded.Value()->LevelInProgress, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(decoded.Value()->LevelCompleted.has_value());
    EXPECT_FALSE(decoded.Value()->LevelDataDict.has_value());
    EXPECT_EQ(Hex(GalleryCodec::Serialize(*decoded.Value())), Hex(theirs));
}

}  // namespace
}  // namespace hp::level
