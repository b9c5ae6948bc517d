/*
 * Checks that a task tied to a page's lifetime is dropped, not resumed, when the page is freed in
 * the middle of a tween. The test runs the same task with the page kept and with it freed, then
 * compares two flags the task writes through references.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/async/Lifetime.h"
#include "platform/async/Spawn.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Node.h"
#include "screens/shell/Motion.h"
#include "support/LoopDriver.h"

namespace hp::screens {
namespace {

// Sets its flag when the frame that holds it is freed.
struct FrameWatch {
    bool* freed;
    ~FrameWatch() { *freed = true; }
};

async::Task<void> FadeThenUse(tween::TweenManager& tweens, ui::Node* page, bool& resumed, bool& freed) {
    const FrameWatch watch{&freed};
    // Must come before the wait below: it ties the task to the page, so freeing the page frees the
    // suspended frame instead of resuming it onto a dead node.
    co_await async::OwnedBy(page->Lifetime());
    auto fade = tweens.CreateSequence().Append(motion::Fade(tweens, page->AddComponent<ui::CanvasGroup>(), 0, 0.2f));
    co_await motion::Finished(fade);
    page->SetActive(false);
    resumed = true;
}

TEST(MotionLifetimeTest, APageFreedDuringATweenNeverSeesItsTaskResume) {
    for (bool pageFreed : {false, true}) {
        SCOPED_TRACE(pageFreed ? "page freed" : "page kept");
        hp::test::LoopDriver driver;
        tween::TweenManager tweens;
        auto page = std::make_unique<ui::Node>("Page");
        bool resumed = false;
        bool freed = false;
        async::Spawn(FadeThenUse(tweens, page.get(), resumed, freed));
        tweens.Tick(0.05f);
        // Only 0.05 s of the 0.2 s fade has passed, so the task is still waiting here.
        if (pageFreed) page.reset();
        for (int frame = 0; frame < 30 && !freed; ++frame) {
            tweens.Tick(0.05f);
            driver.StepFrames(1);
        }
        EXPECT_TRUE(freed) << "the task's frame was never freed";
        EXPECT_EQ(resumed, !pageFreed);
        if (!pageFreed) {
            EXPECT_FALSE(page->ActiveSelf());
        }
    }
}

}  // namespace
}  // namespace hp::screens
