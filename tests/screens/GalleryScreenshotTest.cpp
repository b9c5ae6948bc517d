// Pictures of My works for a person to look at: both tabs empty and filled, the continue dialog and the
// rating prompt, on a phone and a tablet. They are written only when HUEPRINT_SCREENSHOT_DIR names a folder;
// otherwise the test is skipped. HUEPRINT_SCREENSHOT_LANGUAGE ("de") shows another language than English.
#include <gtest/gtest.h>

#include <string>

#include "GalleryFixture.h"
#include "ScreenshotSupport.h"

namespace hp::screens::test {
namespace {

using app::PageType;

class GalleryScreenshotTest : public Screenshots<GalleryTest> {
protected:
    GalleryScreenshotTest() : Screenshots("gallery") {}
};

TEST_P(GalleryScreenshotTest, WritesTheGallerysPictures) {
    OpenGallery();
    Step(1000ms);
    Save("in-progress-empty");
    Tap("TabCompleted");
    Step(800ms);
    Save("completed-empty");

    const int rates[] = {12, 37, 64, 88, 50, 23, 71};
    for (int i = 0; i < 7; ++i) Paint(Numbered("work", i), rates[i], i);
    for (int i = 0; i < 5; ++i) Paint(Numbered("done", i), 100, i + 3);
    Step(1500ms);
    Save("completed-filled");
    Tap("TabInProgress");
    Step(1500ms);
    Save("in-progress-filled");

    Tap(Tile(0, 0).GetNode());
    Step(1200ms);
    Save("continue");
    PressBack();
    Step(800ms);

    bus->SendEvent(app::ComEventShowUI{PageType::ScoreGuidance, {}});
    Step(600ms);
    Save("rating");
    Tap(Require("Stars").Child(3));
    Step(600ms);
    Save("rating-four-stars");
}

INSTANTIATE_TEST_SUITE_P(Shapes, GalleryScreenshotTest,
                         ::testing::Values(ScreenshotShape{540, 1170}, ScreenshotShape{2048, 1536}));

}  // namespace
}  // namespace hp::screens::test
