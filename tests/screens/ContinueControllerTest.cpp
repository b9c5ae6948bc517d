/*
 * Drives the dialog for a half-painted level from opening to closing, using taps, the back key and
 * stepped time. SetUp launches the app and makes one level current, then Open sends the show event
 * with two callbacks that only count their runs. Tests that press a button first step 500 ms, by
 * which time the dialog is fully up. Outcomes are read from the counters, the open popups and the
 * shared level and gaming objects.
 */
#include "screens/dialogs/ContinueController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GalleryFixture.h"

namespace hp::screens::test {
namespace {

using app::PageType;

class ContinueControllerTest : public GalleryTest {
protected:
    void SetUp() override {
        GalleryTest::SetUp();
        Launch();
        level = Paint("half", 50, 2);
        // The same object stays in the fixture, so the delete and restart tests can read its save
        // after the dialog has acted on it.
        gaming->CurrentLevelData = level;
    }

    // The dialog as the level's tap opens it, with the two actions counted.
    ContinueController& Open() {
        // The first callback is the continue action, the second runs once the dialog is fully
        // shown.
        bus->SendEvent(app::ComEventShowUI{PageType::Continue, {[this] { ++continued; }, [this] { ++appeared; }}});
        // Three frames are enough for the dialog to exist but not to finish fading in, which the
        // tests of its early state rely on.
        platform->StepFrames(3);
        return *Require("Continue").GetComponent<ContinueController>();
    }

public:
    // Public because C++ does not let a derived test class form a pointer to a protected member
    // through the base class name, as the case table below does.
    void TapClose() { Tap("ButtonClose"); }

protected:

    float WindowY() const { return Require("Continue").Find("Window")->AnchoredPosition.y; }

    std::shared_ptr<level::LevelData> level;
    int continued = 0;
    int appeared = 0;
};

TEST_F(ContinueControllerTest, RisesWhileFadingInAndStartsTheLoadOnlyOnceItIsUp) {
    ContinueController& dialog = Open();
    EXPECT_LT(WindowY(), ContinueController::kShownY);
    EXPECT_LT(dialog.group.Get()->Alpha(), 0.5f);
    EXPECT_EQ(0, appeared);
    Step(200ms);
    EXPECT_EQ(0, appeared) << "the load waits for the dialog to be up";
    Step(300ms);
    EXPECT_EQ(1, appeared);
    EXPECT_TRUE(dialog.PageShowed());
    EXPECT_FLOAT_EQ(ContinueController::kShownY, WindowY());
    EXPECT_FLOAT_EQ(1, dialog.group.Get()->Alpha());
}

TEST_F(ContinueControllerTest, ContinueRunsItsActionOnceAndTheDialogGoes) {
    Open();
    Step(500ms);
    Tap("ButtonContinue");
    // The second tap comes before any time is stepped, so it meets a dialog that is only starting
    // to close.
    Tap("ButtonContinue");
    EXPECT_EQ(1, continued);
    Step(500ms);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(ContinueControllerTest, CloseAndTheBackKeyDropTheLevelThatWasLoadingAndLeaveTapsWorking) {
    struct Case {
        const char* how;
        void (ContinueControllerTest::*close)();
    };
    const Case cases[] = {{"close button", &ContinueControllerTest::TapClose},
                          {"back key", &ContinueControllerTest::PressBack}};
    // The dialog is opened anew for each case, so the first way of closing must also leave a state
    // in which it can open again.
    for (const Case& c : cases) {
        Open();
        Step(500ms);
        gaming->LoadStatus = level::LevelLoadStatus::Loading;
        (this->*c.close)();
        EXPECT_EQ(level::LevelLoadStatus::Idle, gaming->LoadStatus) << c.how;
        EXPECT_FALSE(gaming->DataCleaning) << c.how;
        Step(500ms);
        EXPECT_TRUE(Popups().empty()) << c.how;
        EXPECT_EQ(0, continued) << c.how;
    }
}

TEST_F(ContinueControllerTest, ABackKeyBeforeTheDialogIsUpIsIgnoredAndDoesNotBlockTheTiles) {
    ContinueController& dialog = Open();
    PressBack();
    EXPECT_FALSE(gaming->DataCleaning) << "a cleaning flag nobody clears would refuse every later tap";
    Step(500ms);
    EXPECT_TRUE(dialog.PageShowed());
    EXPECT_EQ(std::vector<std::string>{"Continue"}, Popups());
    PressBack();
    Step(500ms);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(ContinueControllerTest, DeleteGoesThroughItsConfirmationAndRemovesTheLevelFromTheGallery) {
    Open();
    Step(500ms);
    Tap("ButtonDelete");
    Step(400ms);
    ASSERT_EQ((std::vector<std::string>{"Continue", "DeleteConfirm"}), Popups());
    Tap("ButtonConfirm");
    // The deletion has no fixed length here, so the test waits for its result instead of stepping
    // a set time.
    ASSERT_TRUE(platform->RunUntil([&] { return Popups().empty(); })) << "the dialog goes once the level is deleted";
    EXPECT_EQ(0, gallery->GetGalleryInProgressCount());
    EXPECT_TRUE(level->LevelSave->IsNoProgress());
    EXPECT_EQ(1, CountEvents("delete_img"));
}

TEST_F(ContinueControllerTest, RestartGoesThroughItsConfirmationAndOpensThePictureAgainEmpty) {
    Open();
    Step(500ms);
    Tap("ButtonRestart");
    Step(400ms);
    ASSERT_EQ((std::vector<std::string>{"Continue", "RestartConfirm"}), Popups());
    Tap("ButtonConfirm");
    Step(100ms);
    EXPECT_TRUE(level->LevelSave->IsNoProgress());
    EXPECT_EQ(PageType::Loading, shownPages.back()) << "the level is not loaded yet, so the loading page opens";
    EXPECT_EQ(1, CountEvents("retry_img"));
}

}  // namespace
}  // namespace hp::screens::test
