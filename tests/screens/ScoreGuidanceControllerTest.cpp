/*
 * Drives the star rating prompt through the shell on a fake clock and checks what a rating or a
 * refusal leaves behind. A test launches the shell, opens the prompt through the bus, taps, then
 * steps time past the waits. The outcome is read from the rating event, from the model's flag,
 * which the callback handed over with the prompt sets, and from the store page's record of opened
 * addresses. A test that reads the event once per round must move the event mark first, or an
 * earlier round's event counts as a duplicate.
 */
#include "screens/dialogs/ScoreGuidanceController.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "analytics/EventTrackSystem.h"

namespace hp::screens::test {
namespace {

using app::PageType;

class ScoreGuidanceControllerTest : public ShellTest {
protected:
    // The prompt as the shell offers it: its action completes the prompt for good.
    ScoreGuidanceController& Open() {
        bus->SendEvent(app::ComEventShowUI{PageType::ScoreGuidance, {[this] { appModel->SetIsShowedScoreGuidance(true); }}});
        Step(400ms);
        return *Require("ScoreGuidance").GetComponent<ScoreGuidanceController>();
    }

public:
    // Public because the test body, a class derived from this one, forms a member pointer through
    // this class's name, which C++ refuses for a protected member.
    void TapClose() { Tap("ButtonClose"); }

protected:

    // Star `k` (0 to 4) of the row, as the automation names it "Star k".
    void TapStar(int k) { Tap(Require("Stars").Child(k)); }

    float StarAlpha(int k) const {
        return Require("Stars").Child(k).Find("Lit")->GetComponent<ui::Text>()->Color().a;
    }

    // The parameters of the one rating event sent so far.
    std::optional<analytics::TrackValues> RatingEvent() const {
        std::optional<analytics::TrackValues> found;
        const auto& events = tracker->RecentEvents();
        // Starting at the mark keeps earlier rounds out. A second match fails the test, but the
        // scan goes on and the later values are returned.
        for (std::size_t i = eventsFrom; i < events.size(); ++i) {
            const auto& event = events[i];
            if (event.Name != "display_assistance_rating") continue;
            EXPECT_FALSE(found) << "sent twice";
            found = event.Values;
        }
        return found;
    }

    // Later looks at the rating event see only what is sent from now on.
    void ForgetEvents() { eventsFrom = tracker->RecentEvents().size(); }

    static analytics::TrackValues Expected(const char* action, const char* store, int score) {
        return {{"click_interaction", std::string(action)},
                {"store_operation", std::string(store)},
                {"score_assignment", static_cast<std::int32_t>(score)},
                {"design_preference", std::string("score_guide")}};
    }

    std::size_t eventsFrom = 0;
};

TEST_F(ScoreGuidanceControllerTest, ThreeStarsLightInTurnWaitAndCompleteThePrompt) {
    Launch();
    Open();
    TapStar(2);
    // `Step` runs whole 16 ms frames, so 100 ms becomes 6 frames or 96 ms: the first star is
    // partly lit, the third still short of its start.
    Step(100ms);
    EXPECT_GT(StarAlpha(0), 0.2f);
    EXPECT_FLOAT_EQ(0, StarAlpha(2)) << "the third star starts 0.2 s after the first";
    Step(350ms);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(1, StarAlpha(k)) << k;
    EXPECT_FLOAT_EQ(0, StarAlpha(3));
    EXPECT_FALSE(RatingEvent()) << "the prompt waits 800 ms before it closes";
    // The steps so far add up to 96 + 336 + 448 = 880 ms, past the wait.
    Step(450ms);
    EXPECT_EQ(Expected("click", "no", 3), RatingEvent());
    EXPECT_TRUE(appModel->IsShowedScoreGuidance());
    EXPECT_TRUE(app.native.storePage.opened.empty());
    Step(300ms);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(ScoreGuidanceControllerTest, FiveStarsOpenTheStorePageAndReportWhetherThatWorked) {
    Launch();
    for (const bool opens : {true, false}) {
        app.native.storePage.opened.clear();
        app.native.storePage.openSucceeds = opens;
        ForgetEvents();
        // The first round sets the flag, so without this reset the second round's check of it
        // would prove nothing.
        appModel->SetIsShowedScoreGuidance(false);
        Open();
        TapStar(4);
        // 59 frames make 944 ms, short of the second; the 6 frames after them bring the steps to
        // 1040 ms.
        Step(950ms);
        EXPECT_TRUE(app.native.storePage.opened.empty()) << "five stars wait a whole second";
        Step(100ms);
        ASSERT_EQ(1u, app.native.storePage.opened.size());
        EXPECT_EQ("market://details?id=" + app.build.BundleId, app.native.storePage.opened[0].first);
        EXPECT_EQ(app.build.StoreWebUrl, app.native.storePage.opened[0].second);
        EXPECT_EQ(Expected("click", opens ? "yes" : "no", 5), RatingEvent());
        EXPECT_TRUE(appModel->IsShowedScoreGuidance()) << "the prompt is completed whether the store opened or not";
        Step(300ms);
    }
}

TEST_F(ScoreGuidanceControllerTest, ClosingBeforeAStarLeavesThePromptForALaterRunAndAfterOneIsIgnored) {
    struct Case {
        const char* how;
        void (ScoreGuidanceControllerTest::*close)();
    };
    const Case cases[] = {{"close button", &ScoreGuidanceControllerTest::TapClose},
                          {"back key", &ScoreGuidanceControllerTest::PressBack}};
    Launch();
    for (const Case& c : cases) {
        ForgetEvents();
        Open();
        (this->*c.close)();
        Step(300ms);
        EXPECT_EQ(Expected("later", "no", 0), RatingEvent()) << c.how;
        EXPECT_FALSE(appModel->IsShowedScoreGuidance()) << c.how;
        EXPECT_TRUE(Popups().empty()) << c.how;
    }

    ScoreGuidanceController& prompt = Open();
    TapStar(1);
    // Both arrive while the wait is still running. Index 1 is the second star, so a score of 2
    // shows that neither attempt changed the choice.
    TapClose();
    PressBack();
    Step(100ms);
    EXPECT_EQ(std::vector<std::string>{"ScoreGuidance"}, Popups()) << "after a star only the wait closes the prompt";
    EXPECT_EQ(2, prompt.Score());
    Step(800ms);
    EXPECT_TRUE(appModel->IsShowedScoreGuidance());
}

}  // namespace
}  // namespace hp::screens::test
