// Pictures of the screens for a person to look at. WriteScreenshot puts one frame of a test platform into a
// PNG file; Screenshots<Fixture> runs a fixture once for each window shape it is instantiated with (a phone and
// a tablet, with a notch and a home bar) and saves frames as <page>-<what>-<width>x<height>.png in the folder
// HUEPRINT_SCREENSHOT_DIR names, in the language HUEPRINT_SCREENSHOT_LANGUAGE names ("de") if it is set. Without
// a folder the test is skipped. Header-only; test thread.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/codec/Image.h"
#include "support/HeadlessPlatform.h"

namespace hp::screens::test {

struct ScreenshotShape {
    int width;
    int height;
};

inline void PrintTo(const ScreenshotShape& shape, std::ostream* out) { *out << shape.width << "x" << shape.height; }

// A phone and a tablet.
inline auto PhoneAndTablet() { return ::testing::Values(ScreenshotShape{1080, 2340}, ScreenshotShape{2048, 1536}); }

// Runs one frame of the platform, whose window is `shape`, and writes its picture to `file`.
inline void WriteScreenshot(hp::test::HeadlessPlatform& platform, ScreenshotShape shape,
                            const std::filesystem::path& file) {
    codec::Image image;
    image.rowOrder = codec::RowOrder::BottomFirst;
    image.width = shape.width;
    image.height = shape.height;
    image.rgba = platform.CaptureFrame();
    // Blending leaves the framebuffer's alpha below one where shapes were drawn; the screen is opaque.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    const auto png = codec::EncodePng(image);
    ASSERT_TRUE(png) << png.ErrorText();
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    ASSERT_TRUE(out.flush()) << "cannot write " << file;
}

// The fixture takes its window in its constructor and has a TestApp `app` and a HeadlessPlatform `platform`.
template <typename Fixture>
class Screenshots : public Fixture, public ::testing::WithParamInterface<ScreenshotShape> {
protected:
    explicit Screenshots(std::string page)
        : Fixture({.width = GetParam().width, .height = GetParam().height, .safeArea = "top=72,bottom=48"}),
          _page(std::move(page)) {}

    void SetUp() override {
        const char* folder = std::getenv("HUEPRINT_SCREENSHOT_DIR");
        if (!folder || !*folder) GTEST_SKIP() << "set HUEPRINT_SCREENSHOT_DIR to write the pictures";
        _folder = folder;
        std::filesystem::create_directories(_folder);
        if (const char* language = std::getenv("HUEPRINT_SCREENSHOT_LANGUAGE"))
            this->app.localization.SetLanguageOverride(std::string_view(language));
        Fixture::SetUp();
    }

    // The next frame, as the picture `what` of the page.
    void Save(const std::string& what) {
        const ScreenshotShape shape = GetParam();
        const std::string name =
            _page + "-" + what + "-" + std::to_string(shape.width) + "x" + std::to_string(shape.height) + ".png";
        WriteScreenshot(*this->platform, shape, _folder / name);
    }

private:
    std::string _page;
    std::filesystem::path _folder;
};

}  // namespace hp::screens::test
