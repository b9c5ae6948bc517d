// The loading page between a tap on a level and the painting page: its progress arithmetic on the fake
// clock, the long-loading hint, the failure block and its retry against the real loader, closing, and the
// hand-over to the painting page that opens behind it.
#include "screens/loading/LoadingController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "LoadingFixture.h"
#include "content/ThumbnailItem.h"
#include "screens/gaming/GamingController.h"

namespace hp::screens::test {
namespace {

struct ProgressCase {
    const char* what;
    Source source;
    bool completedAtOpen;
    std::chrono::milliseconds loadedAfter;  // 0: the loader does not finish
    std::chrono::milliseconds watched;
    float low, high;  // where the bar stands at the end
    bool paintingAsked;
};

void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.what; }

class LoadingProgressTest : public LoadingTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(LoadingProgressTest, TheBarFollowsItsRules) {
    const ProgressCase& c = GetParam();
    PlaceLevel();
    LoadingController& page = Open(c.source);
    if (c.completedAtOpen) gaming->LoadStatus = LevelLoadStatus::Completed;
    if (c.loadedAfter > 0ms) {
        Step(c.loadedAfter);
        // What the loader does as it completes a downloaded level.
        gaming->LocalFile = true;
        gaming->LoadStatus = LevelLoadStatus::Completed;
    }
    Step(c.watched);
    EXPECT_GE(page.ProgressCurrent(), c.low);
    EXPECT_LE(page.ProgressCurrent(), c.high);
    const ui::Node& fill = *Find("ProgressFill");
    EXPECT_NEAR(fill.SizeDelta.x, Find("Progress")->SizeDelta.x * page.ProgressCurrent() / 100, 0.01f)
        << "the fill's width shows the progress";
    EXPECT_EQ(c.paintingAsked ? 1 : 0, PagesAsked(app::PageType::Game));
}

// 16 ms frames: a download gains 0.8 % a frame up to half, then 1.6 % of what is left to 99 %.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadingProgressTest,
    ::testing::Values(
        ProgressCase{"a download runs at 50 %/s to half", Source::Server, false, 0ms, 600ms, 29, 32, false},
        ProgressCase{"then slows toward 99 %", Source::Server, false, 0ms, 2000ms, 79, 84, false},
        ProgressCase{"and never reaches it on its own", Source::Server, false, 0ms, 12000ms, 98.9f, 98.9999f, false},
        ProgressCase{"a finished download accelerates to 100 % and opens the painting page", Source::Server, false,
                     1500ms, 200ms, 100, 100, true},
        ProgressCase{"a package on the device shows full while it loads", Source::Device, false, 0ms, 1000ms, 100, 100,
                     false},
        ProgressCase{"and hands over as soon as it has loaded", Source::Device, true, 0ms, 16ms, 100, 100, true}));

class LoadingControllerTest : public LoadingTest {
protected:
    static float Alpha(const ui::Handle<ui::CanvasGroup>& group) { return group.Get() ? group->Alpha() : -1; }
};

TEST_F(LoadingControllerTest, TheLongLoadingHintFadesInAfterFiveSecondsAndStays) {
    LoadingController& page = Open(Source::Server);
    Step(4800ms);
    EXPECT_FALSE(page.LoadingLongTime());
    EXPECT_EQ(0, Alpha(page.canvasLoadingLong));
    Step(600ms);
    EXPECT_TRUE(page.LoadingLongTime());
    EXPECT_NEAR(1, Alpha(page.canvasLoadingLong), 0.01f);
    Step(3000ms);
    EXPECT_NEAR(1, Alpha(page.canvasLoadingLong), 0.01f);
}

TEST_F(LoadingControllerTest, ADownloadFailureShowsTheFailureBlockAndRetryLoadsAgain) {
    serverFails = true;
    LoadingController& page = Open(Source::Server);
    ASSERT_TRUE(platform->RunUntil([&] { return page.LoadingError(); })) << "the failure did not show";
    EXPECT_EQ(LevelLoadStatus::DownloadFailed, gaming->LoadStatus);
    Step(400ms);
    EXPECT_NEAR(1, Alpha(page.canvasFailed), 0.01f);
    EXPECT_NEAR(0, Alpha(page.canvasLoading), 0.01f);
    const float stopped = page.ProgressCurrent();
    Step(1000ms);
    EXPECT_EQ(stopped, page.ProgressCurrent()) << "the bar stands still while the load has failed";
    const auto failures = Events("fail_img_entry");
    ASSERT_EQ(1u, failures.size());
    ASSERT_TRUE(failures[0]->Values.has_value());
    EXPECT_EQ(analytics::TrackValue(std::string(kUuid)), failures[0]->Values->at(0).second);
    EXPECT_EQ(analytics::TrackValue(std::string("network error")), failures[0]->Values->at(1).second);

    serverFails = false;
    const std::size_t requests = packages.Requests().size();
    Tap("ButtonRetry");
    EXPECT_LE(page.ProgressCurrent(), 1) << "a download starts again from nothing";
    EXPECT_FALSE(page.LoadingError());
    EXPECT_EQ(LevelLoadStatus::Loading, gaming->LoadStatus);
    ASSERT_TRUE(platform->RunUntil([&] { return packages.Requests().size() > requests; })) << "no new download";
    Step(400ms);
    EXPECT_NEAR(0, Alpha(page.canvasFailed), 0.01f);
    EXPECT_NEAR(1, Alpha(page.canvasLoading), 0.01f);
    EXPECT_GT(page.ProgressCurrent(), 20) << "the bar runs again";
    EXPECT_EQ(1u, Events("fail_img_entry").size());
}

TEST_F(LoadingControllerTest, TheHiddenRetryButtonTakesNoTaps) {
    LoadingController& page = Open(Source::Server);
    Step(500ms);
    const float before = page.ProgressCurrent();
    Tap("ButtonRetry");
    EXPECT_GE(page.ProgressCurrent(), before);
    EXPECT_EQ(1u, packages.Requests().size());
}

struct CloseCase {
    const char* what;
    bool failed;
    bool cancelable;
    bool byBackKey;
    std::chrono::milliseconds after;  // from the page's activation
    bool closes;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.what; }

class LoadingCloseTest : public LoadingTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(LoadingCloseTest, ClosesOnlyALoadThatCanStopOrHasFailed) {
    const CloseCase& c = GetParam();
    serverFails = c.failed;
    LoadingController& page = Open(Source::Server);
    if (c.failed) {
        ASSERT_TRUE(platform->RunUntil([&] { return page.LoadingError(); }));
    }
    if (c.after > 0ms) Step(c.after);
    gaming->Cancelable = c.cancelable;
    if (c.byBackKey) {
        platform->PressBack();
        platform->StepFrames(1);
    } else {
        Tap("ButtonClose");
    }
    Step(700ms);
    EXPECT_EQ(c.closes, Page() == nullptr);
    EXPECT_EQ(c.closes, gamingSystem->IsCancel()) << "closing aborts the load";
    EXPECT_EQ(0, PagesAsked(app::PageType::Game));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadingCloseTest,
    ::testing::Values(CloseCase{"the back key while the download runs", false, true, true, 600ms, true},
                      CloseCase{"the back key while the page slides in", false, true, true, 0ms, false},
                      CloseCase{"the close button while the files are read", false, false, false, 600ms, false},
                      CloseCase{"the close button after a failure", true, false, false, 600ms, true}));

TEST_F(LoadingControllerTest, ALoadedLevelHandsOverToThePaintingPageWithTheZoom) {
    PlaceLevel();
    const async::Monotonic opened = platform->Clock().MonotonicNow();
    LoadingController& page = Open(Source::Device);
    const async::Monotonic active = platform->Clock().MonotonicNow();  // the page was made before this
    const std::shared_ptr<transfer::ThumbnailItem> thumbnail = gaming->CurrentLevelData->Thumbnail();
    EXPECT_EQ(0, Alpha(page.canvasProgress)) << "a package on the device needs no bar";
    ASSERT_TRUE(platform->RunUntil([&] { return page.imageLevelThumb->GetSprite().IsSet(); })) << "no thumbnail";
    EXPECT_EQ(&thumbnail->GetTextureForce()->ColorTexture(), page.imageLevelThumb->GetSprite().Texture.get());
    EXPECT_EQ(1, thumbnail->Referenced());

    gaming->LoadStatus = LevelLoadStatus::Completed;
    const async::Monotonic completed = platform->Clock().MonotonicNow();
    std::optional<async::Monotonic> zoomStarted;
    float largest = 1;
    ui::Rect grown;
    bool closable = true;
    ASSERT_TRUE(platform->RunUntil([&] {
        LoadingController* alive = Page();
        if (!alive) return true;
        if (alive->rectThumb->LocalScale.x > largest) grown = alive->rectThumb->CanvasRect();
        largest = std::max(largest, alive->rectThumb->LocalScale.x);
        if (largest > 1 && !zoomStarted) zoomStarted = platform->Clock().MonotonicNow();
        if (largest > 1) closable = closable && alive->buttonClose->Interactable();
        return false;
    })) << "the loading page stayed";
    ASSERT_TRUE(zoomStarted.has_value());
    EXPECT_NEAR(appModel->GamingScaleDefault * LoadingController::kHandOverZoom, largest, 0.05f);
    EXPECT_FALSE(closable) << "nothing closes the page during the hand-over";
    auto* painting = dynamic_cast<GamingController*>(host->Shell().GetUIController(app::PageType::Game));
    ASSERT_NE(painting, nullptr);
    ASSERT_TRUE(platform->RunUntil([&] { return painting->PageShowed(); })) << "the painting page's start did not run";
    // The thumbnail grew into the picture's place on the painting page.
    const ui::Rect picture = painting->Board().CanvasNode().CanvasRect();
    EXPECT_NEAR(picture.X, grown.X, 2);
    EXPECT_NEAR(picture.Y, grown.Y, 2);
    EXPECT_NEAR(picture.Width, grown.Width, 2);
    EXPECT_NEAR(picture.Height, grown.Height, 2);
    EXPECT_EQ(1, mainPageHidden);
    EXPECT_EQ(0, thumbnail->Referenced()) << "the page let its thumbnail go";
    EXPECT_EQ(1u, Events("start_loading_img").size());
    const auto loaded = Events("load_gallery_img");
    ASSERT_EQ(1u, loaded.size());
    ASSERT_TRUE(loaded[0]->Values.has_value());
    const auto shownFor = std::get<std::int32_t>(loaded[0]->Values->at(0).second);
    // From the page's creation to the painting page's arrival, which comes before the zoom.
    EXPECT_GE(shownFor, std::chrono::duration_cast<std::chrono::milliseconds>(completed - active).count());
    EXPECT_LE(shownFor, std::chrono::duration_cast<std::chrono::milliseconds>(*zoomStarted - opened).count());
    EXPECT_EQ(analytics::TrackValue(std::string(kUuid)), loaded[0]->Values->at(1).second);
}

TEST_F(LoadingControllerTest, WithReducedMotionTheHandOverSkipsTheZoom) {
    config->SetSettingReduceMotion(true);
    PlaceLevel();
    Open(Source::Device);
    gaming->LoadStatus = LevelLoadStatus::Completed;
    std::vector<float> scales;
    ASSERT_TRUE(platform->RunUntil([&] {
        LoadingController* alive = Page();
        if (!alive) return true;
        const float scale = alive->rectThumb->LocalScale.x;
        if (scale > 1 && (scales.empty() || scales.back() != scale)) scales.push_back(scale);
        return false;
    })) << "the loading page stayed";
    ASSERT_EQ(scales.size(), 1u) << "the thumbnail takes the picture's size at once";
    auto* painting = dynamic_cast<GamingController*>(host->Shell().GetUIController(app::PageType::Game));
    ASSERT_NE(painting, nullptr);
    ASSERT_TRUE(platform->RunUntil([&] { return painting->PageShowed(); }));
    EXPECT_NEAR(scales[0], painting->Board().scaleDefault() * LoadingController::kHandOverZoom, 0.01f);
}

}  // namespace
}  // namespace hp::screens::test
