#include "screens/dialogs/ToastController.h"

#include <gtest/gtest.h>

#include <string>

#include "ShellFixture.h"

namespace hp::screens::test {
namespace {

class ToastControllerTest : public ShellTest {
protected:
    void Send(std::string message) { bus->SendEvent(app::ComEventShowToast{std::move(message), 0}); }

    ui::Node& Box() const { return Require("ToastBox"); }
    float Alpha() const { return host->Toast().canvasGroupToast.Get()->Alpha(); }
    std::string Shown() const { return host->Toast().textToast.Get()->GetText(); }
};

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST_F(ToastControllerTest, TheBoxGrowsByALineForEveryThirtySixCharacters) {
    struct Case {
        std::string message;
        float height;
    };
    // "ü" is two bytes: the box counts characters.
    const Case cases[] = {{Repeat("a", 35), 80},
                          {Repeat("a", 36), 130},
                          {Repeat("a", 72), 180},
                          {Repeat("\xc3\xbc", 35), 80},
                          {"Saved", 80}};
    for (const Case& c : cases) {
        Send(c.message);
        platform->StepFrames(1);
        ui::Text& text = *host->Toast().textToast.Get();
        EXPECT_EQ(c.height, Box().SizeDelta.y) << c.message;
        EXPECT_NEAR(text.PreferredWidth() + 110, Box().SizeDelta.x, 0.5f) << c.message;
        EXPECT_LE(Box().SizeDelta.x, ToastController::kMaxTextWidth + 110) << c.message;
        Step(4000ms);
    }
}

TEST_F(ToastControllerTest, ToastsSentTogetherAreShownOneAfterAnotherInTheirOrder) {
    Send("first");
    Send("second");
    Send("third");
    platform->StepFrames(1);
    EXPECT_EQ("first", Shown());
    EXPECT_EQ(2u, host->Toast().Queued());
    Step(520ms);
    EXPECT_FLOAT_EQ(1, Alpha());
    EXPECT_FLOAT_EQ(static_cast<float>(host->Toast().endPosY), Box().AnchoredPosition.y);

    // Each one lasts 3.8 s: rising in, three seconds, fading out.
    Step(3200ms);
    EXPECT_EQ("first", Shown());
    Step(160ms);
    EXPECT_EQ("second", Shown());
    Step(3850ms);
    EXPECT_EQ("third", Shown());
    Step(4000ms);
    EXPECT_FALSE(host->Toast().Showing());
    EXPECT_FLOAT_EQ(0, Alpha());
}

TEST_F(ToastControllerTest, TheToastLetsTapsThroughToThePageUnderIt) {
    Launch();
    Send("Back once more to exit.");
    Step(600ms);
    ui::Node& box = Box();
    const ui::RaycastResult hit = host->Ui().Events().Raycast(box.LocalToScreenPoint(box.LocalRect().Center()));
    EXPECT_TRUE(!hit.IsValid() || !hit.Target->IsDescendantOf(Require("Toast"))) << hit.Target->Path();
}

}  // namespace
}  // namespace hp::screens::test
