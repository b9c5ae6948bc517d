// Pictures of the splash for a person to look at: the first moment, the indicator of a long launch, the
// failure panel and the fade to the page below, on a phone and a tablet. They are written only when
// HUEPRINT_SCREENSHOT_DIR names a folder; otherwise the test is skipped. HUEPRINT_SCREENSHOT_LANGUAGE
// ("de") shows another language than English.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "ScreenshotSupport.h"
#include "SplashFixture.h"

namespace hp::screens::test {
namespace {

class SplashScreenshotTest : public SplashTest, public ::testing::WithParamInterface<ScreenshotShape> {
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
        const ScreenshotShape shape = GetParam();
        WriteScreenshot(*platform, shape,
                        screenshotFolder / ("splash-" + what + "-" + std::to_string(shape.width) + "x" +
                                            std::to_string(shape.height) + ".png"));
    }

    std::filesystem::path screenshotFolder;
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
                         ::testing::Values(ScreenshotShape{1080, 2340}, ScreenshotShape{2048, 1536},
                                           ScreenshotShape{1080, 1920}));

}  // namespace
}  // namespace hp::screens::test
