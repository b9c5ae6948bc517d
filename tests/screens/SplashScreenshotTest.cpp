// Pictures of the splash for a person to look at: the first moment, the indicator of a long launch, the
// failure panel and the fade to the page below, on a phone and a tablet. They are written only when
// HUEPRINT_SCREENSHOT_DIR names a folder; otherwise the test is skipped. HUEPRINT_SCREENSHOT_LANGUAGE
// ("de") shows another language than English.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "SplashFixture.h"
#include "platform/codec/Image.h"

namespace hp::screens::test {
namespace {

struct Window {
    int width;
    int height;
};

void PrintTo(const Window& window, std::ostream* out) { *out << window.width << "x" << window.height; }

class SplashScreenshotTest : public SplashTest, public ::testing::WithParamInterface<Window> {
protected:
    SplashScreenshotTest()
        : SplashTest({.width = GetParam().width, .height = GetParam().height, .safeArea = "top=72,bottom=48"}) {}

    void SetUp() override {
        const char* folder = std::getenv("HUEPRINT_SCREENSHOT_DIR");
        if (!folder || !*folder) GTEST_SKIP() << "set HUEPRINT_SCREENSHOT_DIR to write the pictures";
        screenshotFolder = folder;
        if (const char* language = std::getenv("HUEPRINT_SCREENSHOT_LANGUAGE"))
            localization.SetLanguageOverride(std::string_view(language));
        SplashTest::SetUp();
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
            ("splash-" + what + "-" + std::to_string(image.width) + "x" + std::to_string(image.height) + ".png");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    std::string screenshotFolder;
};

TEST_P(SplashScreenshotTest, WritesTheSplashsPictures) {
    std::filesystem::create_directories(screenshotFolder);
    Save("start");
    Step(2300ms);  // the indicator has faded in and is about to pulse
    Save("loading");
    splash->ShowFailed([] {});
    Step(1000ms);
    Save("failed");
    Tap("ButtonRetry");
    Step(500ms);
    splash->HideSplash();
    Step(1400ms);
    Save("hiding");
}

INSTANTIATE_TEST_SUITE_P(Windows, SplashScreenshotTest,
                         ::testing::Values(Window{1080, 2340}, Window{2048, 1536}, Window{1080, 1920}));

}  // namespace
}  // namespace hp::screens::test
