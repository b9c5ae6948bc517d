// The splash through the launch's two calls and the player's taps: it loads the main scene and stays over
// it, shows its indicator only for a launch that takes more than 1.5 s, offers a retry that runs the
// launch's action once per failure, and fades out to the page below exactly once when the launch succeeds.
#include "screens/splash/SplashController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SplashFixture.h"

namespace hp::screens::test {
namespace {

class SplashControllerTest : public SplashTest {
protected:
    // Steps `time`, noting the highest alpha the indicator block had on the way.
    float PeakIndicator(std::chrono::milliseconds time) {
        float peak = 0;
        for (auto left = time; left > 0ms; left -= 16ms) {
            platform->StepFrames(1, 16ms);
            if (SplashController* alive = SplashController::Instance())
                peak = std::max(peak, alive->loadingCanvasGroup->Alpha());
        }
        return peak;
    }

    std::vector<std::string> ObjectNames() const {
        std::vector<std::string> names;
        for (auto* object : platform->App().Scenes().Objects()) names.push_back(object->Name());
        return names;
    }

    // A point low on the screen, where the splash shows only its background.
    gfx::Vector2 LowPoint() const {
        const auto metrics = platform->App().Metrics();
        return {static_cast<float>(metrics.pixelWidth / 2), static_cast<float>(metrics.pixelHeight / 8)};
    }

    // The screen's colour at that point, from the next frame.
    gfx::Color LowPixel() {
        const auto pixels = platform->CaptureFrame();
        const auto width = static_cast<std::size_t>(platform->App().Metrics().pixelWidth);
        const gfx::Vector2 point = LowPoint();
        const std::size_t at = (static_cast<std::size_t>(point.y) * width + static_cast<std::size_t>(point.x)) * 4;
        return {pixels[at] / 255.0f, pixels[at + 1] / 255.0f, pixels[at + 2] / 255.0f, 1};
    }

    int retries = 0;
};

TEST_F(SplashControllerTest, LoadsTheMainSceneAndCoversItsPages) {
    EXPECT_EQ((std::vector<std::string>{"SplashController", "MainSceneStandIn", "UiHost"}), ObjectNames());
    const ui::Canvas* canvas = splash->View()->GetCanvas();
    ASSERT_NE(canvas, nullptr) << "the main scene's UI host took the splash";
    EXPECT_EQ(SplashController::kSortOrder, canvas->SortOrder());
    // A tap anywhere lands on the splash, not on the page below.
    const ui::RaycastResult hit = mainScene->ui->Events().Raycast(LowPoint());
    ASSERT_NE(hit.Target, nullptr);
    EXPECT_TRUE(hit.Target->IsDescendantOf(*splash->View())) << hit.Target->Path();
    const gfx::Color shown = LowPixel();
    EXPECT_NEAR(1.0f, shown.b, 0.01f) << "the splash's white background, not the page";
    EXPECT_NEAR(1.0f, shown.r, 0.01f);
}

TEST_F(SplashControllerTest, TheIndicatorShowsOnlyForALaunchLongerThanOneAndAHalfSeconds) {
    struct Case {
        const char* what;
        std::chrono::milliseconds launchTime;  // 0: the launch goes on
        bool succeeds;
        float peakIndicator;
    };
    const Case cases[] = {
        {"success within 1.5 s", 1400ms, true, 0},
        {"failure within 1.5 s", 1400ms, false, 0},
        {"success after 1.5 s", 2000ms, true, 1},
        {"a launch still running", 0ms, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        float peak = PeakIndicator(c.launchTime > 0ms ? c.launchTime : 2400ms);
        if (c.launchTime > 0ms) {
            if (c.succeeds) {
                splash->HideSplash();
            } else {
                splash->ShowFailed([this] { ++retries; });
            }
        }
        peak = std::max(peak, PeakIndicator(3000ms));
        EXPECT_NEAR(c.peakIndicator, peak, 0.01f);
    }
}

TEST_F(SplashControllerTest, TheIndicatorPulsesUntilTheLaunchFails) {
    Step(2400ms);
    ASSERT_NEAR(1.0f, splash->loadingCanvasGroup->Alpha(), 0.01f);
    float faintest = 1;
    for (int frame = 0; frame < 60; ++frame) {
        platform->StepFrames(1, 16ms);
        faintest = std::min(faintest, splash->imageLoading->Alpha());
    }
    EXPECT_LT(faintest, 0.05f) << "the pulse fades the indicator out and back";

    splash->ShowFailed([this] { ++retries; });
    Step(900ms);
    EXPECT_NEAR(0.0f, splash->loadingCanvasGroup->Alpha(), 0.01f);
    EXPECT_NEAR(1.0f, splash->failedCanvasGroup->Alpha(), 0.01f);
    EXPECT_NEAR(1.0f, splash->imageLoading->Alpha(), 0.01f) << "the pulse stopped, and the indicator is whole";
}

TEST_F(SplashControllerTest, ARetryThatFailsAgainWithinOneAndAHalfSecondsShowsThePanelWithoutTheIndicator) {
    Step(500ms);
    splash->ShowFailed([this] { ++retries; });
    Step(1000ms);
    Tap("ButtonRetry");
    EXPECT_EQ(1, retries);
    EXPECT_FALSE(splash->LoadFailed());
    float peak = PeakIndicator(1000ms);
    EXPECT_LT(splash->failedCanvasGroup->Alpha(), 0.01f) << "the panel went with the tap";
    splash->ShowFailed([this] { ++retries; });
    peak = std::max(peak, PeakIndicator(3000ms));
    EXPECT_NEAR(0.0f, peak, 0.01f);
    EXPECT_NEAR(1.0f, splash->failedCanvasGroup->Alpha(), 0.01f);
    Tap("ButtonRetry");
    EXPECT_EQ(2, retries) << "each failure takes one more tap";
}

TEST_F(SplashControllerTest, FailureThenRetryThenSuccessFadesToThePageAndGoesOnce) {
    Tap("ButtonRetry");  // nothing to retry yet: the button is inert until the launch fails
    Step(300ms);
    splash->ShowFailed([this] { ++retries; });
    Step(1000ms);
    EXPECT_EQ(0, retries);
    Tap("ButtonRetry");
    Tap("ButtonRetry");  // the second tap comes while the retry runs
    EXPECT_EQ(1, retries);

    Step(500ms);
    splash->HideSplash();
    splash->HideSplash();
    EXPECT_TRUE(splash->LoadCompleted());
    // Ten frames, then the background fades to half over 1 s; 0.2 s later the whole splash fades out over 0.4 s.
    Step(1250ms);
    ASSERT_EQ(SplashController::Instance(), splash);
    const gfx::Color halfway = LowPixel();
    EXPECT_NEAR((1 + kPageColor.b) / 2, halfway.b, 0.03f) << "the page shows through the half-faded background";
    EXPECT_NEAR((1 + kPageColor.r) / 2, halfway.r, 0.03f);
    Step(600ms);
    EXPECT_EQ(SplashController::Instance(), nullptr);
    EXPECT_EQ((std::vector<std::string>{"MainSceneStandIn", "UiHost"}), ObjectNames());
    const gfx::Color after = LowPixel();
    EXPECT_NEAR(kPageColor.b, after.b, 0.01f);
    EXPECT_NEAR(kPageColor.r, after.r, 0.01f);
    EXPECT_EQ(1, retries);
}

}  // namespace
}  // namespace hp::screens::test
