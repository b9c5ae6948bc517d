#include "screens/dialogs/DialogPop.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/async/Spawn.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Component.h"
#include "platform/ui/Node.h"
#include "support/LoopDriver.h"

namespace hp::screens {
namespace {

constexpr DialogPop::Seconds kSeconds{.show = 0.3f, .hide = 0.2f};
constexpr float kTick = 0.05f;

// A dialog's page as the controllers build it: a fade group, a window, and the pop held by the page's
// component, so that freeing the page frees the pop.
struct PoppedPage : ui::Component {
    PoppedPage(ui::Node& node, tween::TweenManager& tweens)
        : ui::Component(node),
          group(node.AddComponent<ui::CanvasGroup>()),
          window(node.AddChild("Window")),
          pop(node, group, window, tweens, kSeconds) {}

    ui::CanvasGroup& group;
    ui::Node& window;
    DialogPop pop;
};

class DialogPopTest : public ::testing::Test {
protected:
    void SetUp() override {
        page = std::make_unique<ui::Node>("Dialog");
        page->SetActive(false);
        dialog = &page->AddComponent<PoppedPage>(tweens);
    }

    void Step(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            tweens.Tick(kTick);
            driver.StepFrames(1);
        }
    }

    hp::test::LoopDriver driver;
    tween::TweenManager tweens;
    std::unique_ptr<ui::Node> page;
    PoppedPage* dialog = nullptr;
};

TEST_F(DialogPopTest, ItFadesInWhileTheWindowGrowsAndCountsAsShownOnlyAtTheEnd) {
    async::Spawn(dialog->pop.Show(nullptr));
    EXPECT_TRUE(page->ActiveSelf());
    EXPECT_FLOAT_EQ(0, dialog->group.Alpha());
    EXPECT_FLOAT_EQ(DialogPop::kHiddenScale, dialog->window.LocalScale.x);
    Step(3);
    EXPECT_FALSE(dialog->pop.Shown()) << "still popping in";
    EXPECT_GT(dialog->group.Alpha(), 0);
    Step(5);
    EXPECT_TRUE(dialog->pop.Shown());
    EXPECT_FLOAT_EQ(1, dialog->group.Alpha());
    EXPECT_FLOAT_EQ(1, dialog->window.LocalScale.x);
}

// The pop lives in the page it animates: a page freed halfway through a way in or out must not be written
// to when the tweens end (which ASan would report).
TEST_F(DialogPopTest, APageFreedWhilePoppingIsNeverTouchedAgain) {
    for (const bool hiding : {false, true}) {
        SCOPED_TRACE(hiding ? "freed while popping away" : "freed while popping in");
        SetUp();
        async::Spawn(dialog->pop.Show(nullptr));
        if (hiding) {
            Step(8);
            ASSERT_TRUE(dialog->pop.Shown());
            async::Spawn(dialog->pop.Hide(nullptr));
        }
        Step(2);
        page.reset();
        Step(10);
    }
}

}  // namespace
}  // namespace hp::screens
