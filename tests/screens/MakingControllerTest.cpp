// The making page: its bar follows the maker's fraction without running ahead of it, cancel stops the work,
// goes back to the preview and leaves nothing in the level cache, and a made level opens the way a tapped
// level opens, with the three pages gone.
#include <gtest/gtest.h>

#include <algorithm>

#include "MakeFixture.h"
#include "level/MadeLevel.h"

namespace hp::screens::test {
namespace {

class MakingControllerTest : public MakeTest {
protected:
    void SetUp() override {
        MakeTest::SetUp();
        Launch();
        file = WritePicture(pictures.Path() / "blobs.png", Blobs(200, 150));
    }

    MakingController& StartMaking() {
        PreviewController& preview = OpenPreview(file);
        EXPECT_TRUE(platform->RunUntil([&] { return preview.PreviewReady(); }));
        Tap("ButtonStartPainting");
        EXPECT_TRUE(platform->RunUntil([&] { return Making() && Making()->PageShowed(); }));
        return *Making();
    }

    bool CacheHoldsALevel() const {
        const std::filesystem::path cache = config->CachePath();
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(cache, error))
            if (level::IsMadeLevelUuid(entry.path().filename().string())) return true;
        return false;
    }

    std::filesystem::path file;
};

TEST_F(MakingControllerTest, TheBarClosesOnTheReportedFractionWithoutPassingIt) {
    gated->holdMaking = true;
    MakingController& making = StartMaking();
    float last = 0;
    for (int frame = 0; frame < 60; ++frame) {
        platform->StepFrames(1);
        EXPECT_LE(making.Shown(), making.Reported() + 1e-6f);
        EXPECT_GE(making.Shown(), last) << "the bar never goes back";
        last = making.Shown();
    }
    EXPECT_NEAR(0.25f, making.Shown(), 0.01f) << "it reached the fraction reported";
}

TEST_F(MakingControllerTest, CancelStopsTheWorkAndGoesBackToThePreview) {
    gated->holdMaking = true;
    StartMaking();
    Tap("ButtonCancel");
    ASSERT_TRUE(platform->RunUntil([&] { return Making() == nullptr; }));
    ASSERT_TRUE(gated->makingStop.has_value());
    EXPECT_TRUE(gated->makingStop->stop_requested());
    ASSERT_NE(nullptr, Preview());
    EXPECT_TRUE(Preview()->PreviewReady());
    EXPECT_TRUE(StartTakesTaps()) << "the player can start again";
    Settle();
    EXPECT_FALSE(CacheHoldsALevel()) << "a stopped making leaves nothing in the cache";
}

TEST_F(MakingControllerTest, AMadeLevelOpensAsATappedOneDoesAndThePagesGo) {
    StartMaking();
    // Other pages hold nodes named "Loading" too (a grid's footer, a tile's placeholder): wait for the page.
    auto loadingShown = [&] {
        return std::find(shownPages.begin(), shownPages.end(), app::PageType::Loading) != shownPages.end();
    };
    ASSERT_TRUE(platform->RunUntil(loadingShown, std::chrono::seconds(120)));
    EXPECT_TRUE(CacheHoldsALevel());
    ASSERT_TRUE(platform->RunUntil([&] { return !Making() && !Preview() && !Picker(); }));
    ASSERT_NE(nullptr, gaming->CurrentLevelData);
    EXPECT_TRUE(level::IsMadeLevelUuid(gaming->CurrentLevelData->Uuid()));
}

}  // namespace
}  // namespace hp::screens::test
