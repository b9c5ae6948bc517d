// Pictures of the loading page for a person to look at: a download under way, the long-loading hint, the
// failure block, a level from the device and the hand-over's zoom, on a phone and a tablet. They are
// written only when HUEPRINT_SCREENSHOT_DIR names a folder; otherwise the test is skipped.
// HUEPRINT_SCREENSHOT_LANGUAGE ("de") shows another language than English.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "LoadingFixture.h"
#include "platform/codec/Image.h"

namespace hp::screens::test {
namespace {

struct Window {
    int width;
    int height;
};

void PrintTo(const Window& window, std::ostream* out) { *out << window.width << "x" << window.height; }

class LoadingScreenshotTest : public LoadingTest, public ::testing::WithParamInterface<Window> {
protected:
    LoadingScreenshotTest()
        : LoadingTest({.width = GetParam().width, .height = GetParam().height, .safeArea = "top=72,bottom=48"}) {}

    void SetUp() override {
        const char* folder = std::getenv("HUEPRINT_SCREENSHOT_DIR");
        if (!folder || !*folder) GTEST_SKIP() << "set HUEPRINT_SCREENSHOT_DIR to write the pictures";
        screenshotFolder = folder;
        if (const char* language = std::getenv("HUEPRINT_SCREENSHOT_LANGUAGE"))
            app.localization.SetLanguageOverride(std::string_view(language));
        LoadingTest::SetUp();
    }

    void Save(const std::string& what) {
        codec::Image image;
        image.rowOrder = codec::RowOrder::BottomFirst;
        image.width = GetParam().width;
        image.height = GetParam().height;
        image.rgba = platform->CaptureFrame();
        // Blending leaves the framebuffer's alpha below one where shapes were drawn; the screen is opaque.
        for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
        std::string error;
        const auto png = codec::EncodePng(image, &error);
        ASSERT_FALSE(png.empty()) << error;
        const auto path =
            std::filesystem::path(screenshotFolder) /
            ("loading-" + what + "-" + std::to_string(image.width) + "x" + std::to_string(image.height) + ".png");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    std::string screenshotFolder;
};

TEST_P(LoadingScreenshotTest, WritesTheLoadingPagesPictures) {
    std::filesystem::create_directories(screenshotFolder);
    PlaceLevel();
    LoadingController& download = Open(Source::Server);
    Step(200ms);
    Save("sliding");
    Step(1200ms);
    Save("download");
    Step(4500ms);
    Save("long");
    gaming->LoadStatus = LevelLoadStatus::DownloadFailed;
    Step(500ms);
    Save("failed");
    download.OnClickClose();
    Step(800ms);

    LoadingController& local = Open(Source::Device);
    Step(700ms);
    Save("device");
    gaming->LoadStatus = LevelLoadStatus::Completed;
    ASSERT_TRUE(platform->RunUntil([&] { return !Page() || local.rectThumb->LocalScale.x > 1.15f; }));
    Save("handover");
}

INSTANTIATE_TEST_SUITE_P(Windows, LoadingScreenshotTest,
                         ::testing::Values(Window{1080, 2340}, Window{2048, 1536}, Window{1080, 1920}));

}  // namespace
}  // namespace hp::screens::test
