// Pictures of the shell for a person to look at: the main page with the navigation bar, a toast, the
// settings dialog and a confirmation, on a phone and a tablet. They are written only when
// HUEPRINT_SCREENSHOT_DIR names a folder; otherwise the test is skipped. HUEPRINT_SCREENSHOT_LANGUAGE
// ("de") shows another language than English.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "ShellFixture.h"
#include "app/Commands.h"
#include "platform/codec/Image.h"

namespace hp::screens::test {
namespace {

struct Window {
    int width;
    int height;
};

void PrintTo(const Window& window, std::ostream* out) { *out << window.width << "x" << window.height; }

class ShellScreenshotTest : public ShellTest, public ::testing::WithParamInterface<Window> {
protected:
    ShellScreenshotTest()
        : ShellTest({.width = GetParam().width, .height = GetParam().height, .safeArea = "top=72,bottom=48"}) {}

    void SetUp() override {
        const char* folder = std::getenv("HUEPRINT_SCREENSHOT_DIR");
        if (!folder || !*folder) GTEST_SKIP() << "set HUEPRINT_SCREENSHOT_DIR to write the pictures";
        screenshotFolder = folder;
        if (const char* language = std::getenv("HUEPRINT_SCREENSHOT_LANGUAGE"))
            app.localization.SetLanguageOverride(std::string_view(language));
        ShellTest::SetUp();
    }

    void Save(const std::filesystem::path& folder, const std::string& what) {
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
        const auto path = folder / ("shell-" + what + "-" + std::to_string(image.width) + "x" +
                                    std::to_string(image.height) + ".png");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    std::string screenshotFolder;
};

TEST_P(ShellScreenshotTest, WritesTheShellsPictures) {
    const std::filesystem::path folder = screenshotFolder;
    std::filesystem::create_directories(folder);
    Launch();
    Step(1000ms);
    Save(folder, "main");

    bus->SendEvent(app::ComEventShowToast{"Back once more to exit.", 0});
    Step(600ms);
    Save(folder, "toast");
    Step(4000ms);

    bus->SendEvent(app::ComEventShowUI{app::PageType::RestartConfirm, {[] {}}});
    Step(500ms);
    Save(folder, "confirm");
    PressBack();
    Step(500ms);

    bus->SendCommand(app::CommandShowSetting{});
    Step(800ms);
    Save(folder, "settings");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShellScreenshotTest, ::testing::Values(Window{1080, 2340}, Window{2048, 1536}));

}  // namespace
}  // namespace hp::screens::test
