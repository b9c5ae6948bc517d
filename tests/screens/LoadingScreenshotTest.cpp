// Pictures of the loading page for a person to look at: a download under way, the long-loading hint, the
// failure block, a level from the device and the hand-over's zoom, on a phone and a tablet. They are
// written only when HUEPRINT_SCREENSHOT_DIR names a folder; otherwise the test is skipped.
// HUEPRINT_SCREENSHOT_LANGUAGE ("de") shows another language than English.
#include <gtest/gtest.h>

#include <string>

#include "LoadingFixture.h"
#include "ScreenshotSupport.h"

namespace hp::screens::test {
namespace {

class LoadingScreenshotTest : public Screenshots<LoadingTest> {
protected:
    LoadingScreenshotTest() : Screenshots("loading") {}
};

TEST_P(LoadingScreenshotTest, WritesTheLoadingPagesPictures) {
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
                         ::testing::Values(ScreenshotShape{1080, 2340}, ScreenshotShape{2048, 1536},
                                           ScreenshotShape{1080, 1920}));

}  // namespace
}  // namespace hp::screens::test
