// Levels made from the player's own pictures, end to end: the real game, headless and with no server at all,
// imports a photo-like PNG written here and an openclipart drawing, each through its preview and "Start
// painting" onto the painting page; both are painted whole, show in the completed tab of My works, and open
// again from disk in the next launch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "level/MadeLevel.h"
#include "main/support/JourneyContent.h"
#include "main/support/JourneyGame.h"
#include "main/support/UiDump.h"
#include "platform/codec/Image.h"
#include "support/TempDir.h"

namespace hp::main::test {
namespace {

constexpr const char* kDrawing = "/usr/share/openclipart/svg/education/pencil_01.svg";
constexpr const char* kTux = "/usr/share/openclipart/svg/animals/fantasy/the_incredible_tux_giuli_01.svg";

// A photo's traits in small: soft light across it, a few round shapes with shading, and sensor noise.
void WritePhoto(const std::filesystem::path& file, int width, int height) {
    codec::Image image{width, height, codec::RowOrder::TopFirst,
                       std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> grain(-6, 6);
    struct Shape {
        float x, y, r;
        float colour[3];
    };
    const Shape shapes[] = {
        {0.3f, 0.4f, 0.18f, {200, 60, 50}}, {0.7f, 0.35f, 0.15f, {50, 120, 200}}, {0.5f, 0.75f, 0.2f, {240, 190, 60}}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / width, v = static_cast<float>(y) / height;
            float rgb[3] = {90 + 60 * u, 150 - 40 * v, 110 + 50 * v};
            for (const Shape& shape : shapes) {
                const float d = std::hypot(u - shape.x, (v - shape.y) * height / width) / shape.r;
                if (d < 1)
                    for (int c = 0; c < 3; ++c) rgb[c] = shape.colour[c] * (1.1f - 0.3f * d);
            }
            std::uint8_t* px = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int c = 0; c < 3; ++c)
                px[c] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(rgb[c]) + grain(noise), 0, 255));
            px[3] = 255;
        }
    auto png = codec::EncodePng(image);
    ASSERT_TRUE(png.Ok()) << png.ErrorText();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
}

class MakeJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kDrawing)) GTEST_SKIP() << kDrawing << " is missing (Debian's openclipart-svg)";
        content.WriteOffline();
        std::filesystem::create_directories(dir.Path() / "game");
        WritePhoto(photo, 1200, 900);
    }

    // Plays the script with each {KEY} of `values` put in.
    void Play(std::string script, const std::vector<std::pair<std::string, std::string>>& values = {}) {
        for (const auto& [key, value] : values)
            for (auto at = script.find(key); at != std::string::npos; at = script.find(key))
                script.replace(at, key.size(), value);
        const GameEnded played = game.Play(script, std::chrono::seconds(600));
        ASSERT_EQ(0, played.exitCode) << played.output;
    }

    static std::vector<std::string> Made(const std::vector<std::string>& uuids) {
        std::vector<std::string> made;
        for (const auto& uuid : uuids)
            if (level::IsMadeLevelUuid(uuid)) made.push_back(uuid);
        return made;
    }

    hp::test::TempDir dir;
    JourneyContent content{dir.Path() / "content"};
    // Nothing listens there: the launch takes the offline content, and made levels need no server.
    JourneyGame game{dir.Path() / "game", "https://127.0.0.1:9", content};
    std::filesystem::path photo = dir.Path() / "photo.png";
};

constexpr const char* kImportBoth = R"(
wait-page Library 60
tap-node NavGallery
wait-page Gallery 30
import {photo} simple
paint-all
wait-page Result 120
key back
wait-page Gallery 30
import {drawing}
paint-all
wait-page Result 120
key back
wait-page Gallery 30
tap-node TabCompleted
wait-ms 1500
dump-ui completed.json
)";

constexpr const char* kOpenBothAgain = R"(
wait-page Library 60
tap-node NavGallery
wait-page Gallery 30
tap-node TabCompleted
wait-ms 1500
tap-node LevelItem 0
wait-page Result 60
key back
wait-page Gallery 30
wait-ms 500
tap-node LevelItem 1
wait-page Result 60
)";

// Part of the way, then back to My works and in again, as a player comes back to a picture.
constexpr const char* kPaintPartOfTheWay = R"(
wait-page Library 60
tap-node NavGallery
wait-page Gallery 30
import {file} {detail}
paint-all {fills}
key back
wait-page Gallery 30
wait-node LevelItem 30
wait-ms 500
tap-node LevelItem 0
wait-page Continue 30
tap-node ButtonContinue
wait-page Game 60
wait-ms 1500
screenshot {shot}
)";

TEST_F(MakeJourneyTest, ImportedPicturesArePaintedKeptInMyWorksAndOpenAgainFromDisk) {
    Play(kImportBoth, {{"{photo}", photo.string()}, {"{drawing}", kDrawing}});
    const std::vector<std::string> completed = Made(UiDump(game.File("completed.json")).LevelsOnScreen());
    ASSERT_EQ(2u, completed.size()) << "both made levels are in the completed tab";
    const auto gallery = game.Gallery();
    for (const auto& uuid : completed) {
        SCOPED_TRACE(uuid);
        EXPECT_NE(gallery["LevelCompleted"].end(),
                  std::find(gallery["LevelCompleted"].begin(), gallery["LevelCompleted"].end(), uuid));
        EXPECT_TRUE(std::filesystem::exists(game.DataDir() / "Cache" / uuid / "detail.json"));
    }
    std::error_code error;
    const std::filesystem::path work = level::MakeTempPath(game.DataDir().string() + "/");
    EXPECT_TRUE(std::filesystem::is_empty(work, error) || error) << "nothing half-made is left behind";

    // The next launch: each finished picture opens its result from the files on the device.
    Play(kOpenBothAgain);
}

// Pictures for a person to look at, written only when HUEPRINT_SCREENSHOT_DIR names a folder: a made photo and
// a made drawing painted part of the way, on a phone and a tablet.
TEST_F(MakeJourneyTest, WritesPicturesOfMadeLevelsPaintedPartOfTheWay) {
    const char* folder = std::getenv("HUEPRINT_SCREENSHOT_DIR");
    if (!folder || !*folder) GTEST_SKIP() << "set HUEPRINT_SCREENSHOT_DIR to write the pictures";
    std::filesystem::create_directories(folder);
    struct Picture {
        std::string name;
        std::string file;
        const char* detail;
        int fills;
    };
    const Picture pictures[] = {{"photo", photo.string(), "simple", 30}, {"drawing", kTux, "medium", 25}};
    for (const auto& [width, height] : {std::pair{1080, 2340}, std::pair{2048, 1536}}) {
        game.SetWindow(width, height);
        for (const Picture& picture : pictures) {
            // Each level alone in My works, so that it is the first tile there.
            std::filesystem::remove_all(game.DataDir());
            const std::string shot =
                "made-" + picture.name + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
            Play(kPaintPartOfTheWay, {{"{file}", picture.file},
                                      {"{detail}", picture.detail},
                                      {"{fills}", std::to_string(picture.fills)},
                                      {"{shot}", (std::filesystem::path(folder) / shot).string()}});
        }
    }
}

}  // namespace
}  // namespace hp::main::test
