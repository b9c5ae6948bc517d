// Pictures of the make pages for a person to look at: My works with its "Create" button, the picker over a
// folder of pictures and over an empty one, the preview at two details and while a detail is made, a picture
// that cannot become a level, and the making page's progress, on a phone and a tablet. They are written only
// when HUEPRINT_SCREENSHOT_DIR names a folder; otherwise the test is skipped.
#include <gtest/gtest.h>

#include <fstream>

#include "MakeFixture.h"
#include "ScreenshotSupport.h"
#include "app/Commands.h"

namespace hp::screens::test {
namespace {

class MakeScreenshotTest : public Screenshots<MakeTest> {
protected:
    MakeScreenshotTest() : Screenshots("make") {}
};

TEST_P(MakeScreenshotTest, WritesTheMakePagesPictures) {
    Launch();
    bus->SendCommand(app::CommandNavigationToGallery{});
    Step(800ms);
    Save("works");

    const auto folder = pictures.Path() / "Pictures";
    std::filesystem::create_directories(folder / "Camera");
    std::filesystem::create_directories(folder / "Screenshots from the summer holiday by the sea");
    for (int i = 0; i < 14; ++i)
        WritePicture(folder / ("photo-" + std::to_string(i) + ".png"),
                     Blobs(160 + 20 * (i % 3), 120 + 30 * (i % 2), i));
    std::ofstream(folder / "drawing.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>";
    host->Pictures().OpenPicker();
    ASSERT_TRUE(platform->RunUntil([&] { return Picker() && Picker()->PageShowed(); }));
    Picker()->Open(folder);
    ASSERT_TRUE(platform->RunUntil([&] { return Picker()->Listed() && Picker()->Folder() == folder; }));
    Step(1500ms);
    Save("picker");
    std::filesystem::create_directories(pictures.Path() / "Empty");
    Picker()->Open(pictures.Path() / "Empty");
    ASSERT_TRUE(
        platform->RunUntil([&] { return Picker()->Listed() && Picker()->Folder() == pictures.Path() / "Empty"; }));
    Step(300ms);
    Save("picker-empty");

    const auto photo = WritePicture(pictures.Path() / "garden-party.png", Blobs(900, 700, 1));
    PreviewController& preview = OpenPreview(photo);
    gated->holdPreviews = false;
    ASSERT_TRUE(platform->RunUntil([&] { return preview.PreviewReady(); }, std::chrono::seconds(120)));
    Step(500ms);
    Save("preview-medium");
    gated->holdPreviews = true;
    Tap("DetailSimple");
    Step(400ms);
    Save("preview-busy");
    gated->holdPreviews = false;
    ASSERT_TRUE(platform->RunUntil([&] { return preview.PreviewReady(); }, std::chrono::seconds(120)));
    Step(500ms);
    Save("preview-simple");

    gated->holdMaking = true;
    Tap("ButtonStartPainting");
    ASSERT_TRUE(platform->RunUntil([&] { return Making() && Making()->PageShowed(); }));
    Step(800ms);
    Save("making");
    Tap("ButtonCancel");
    ASSERT_TRUE(platform->RunUntil([&] { return Making() == nullptr; }));

    gated->failLoad = levelgen::PictureProblem::TooManyRegions;
    host->Pictures().OpenPicture(photo);
    ASSERT_TRUE(platform->RunUntil([&] { return preview.Problem().has_value(); }));
    Step(500ms);
    Save("problem");
}

INSTANTIATE_TEST_SUITE_P(Windows, MakeScreenshotTest, PhoneAndTablet());

}  // namespace
}  // namespace hp::screens::test
