#include "platform/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "support/LogCapture.h"

namespace hp::tween {
namespace {

using test::Box;
using Strings = std::vector<std::string>;

class TweenManagerTest : public test::TweenFixture {
protected:
    std::shared_ptr<Box> other = std::make_shared<Box>();
};

TEST_F(TweenManagerTest, ATweenCreatedDuringATickStartsWithTheNextOne) {
    Tween<float> second;
    Fade(1, 0.5f).OnComplete(
        [&] { second = tweens.To(other, &Box::Alpha, &Box::SetAlpha, 1, 1).SetEase(Ease::Linear); });
    tweens.Tick(0.5f);
    ASSERT_TRUE(second.IsActive());
    EXPECT_EQ(other->writes, 0) << "it does not share the tick it was created in";
    tweens.Tick(0.25f);
    EXPECT_FLOAT_EQ(other->alpha, 0.25f) << "the next tick moves it by that tick's whole length";
}

TEST_F(TweenManagerTest, ATweenKilledByAnEarlierOneInTheSameTickDoesNotMove) {
    Tween<float> victim;
    Fade(1, 1).OnUpdate([&] { victim.Kill(); });
    victim = tweens.To(other, &Box::Alpha, &Box::SetAlpha, 1, 1).OnKill(Note("victim kill"));
    tweens.Tick(0.25f);
    EXPECT_EQ(other->writes, 0);
    EXPECT_EQ(journal, Strings{"victim kill"});
    EXPECT_EQ(tweens.Count(), 1u);
}

TEST_F(TweenManagerTest, ATweenMayKillItselfFromItsOwnCallbacks) {
    Tween<float> fade;
    fade = tweens
               .To(
                   box, &Box::Alpha,
                   [&](Box& b, float value) {
                       b.SetAlpha(value);
                       if (value >= 0.5f) fade.Kill(true);
                   },
                   1, 1)
               .SetEase(Ease::Linear)
               .OnComplete([&] {
                   journal.push_back("complete");
                   fade.Kill();
               })
               .OnKill(Note("kill"));
    TickTimes(4, 0.25f);
    EXPECT_EQ(box->alpha, 1);
    EXPECT_EQ(journal, (Strings{"complete", "kill"}));
}

TEST_F(TweenManagerTest, ASequenceCompletedFromItsOwnCallbackRunsEachItemOnce) {
    Sequence sequence;
    int first = 0, last = 0;
    sequence = tweens.CreateSequence()
                   .AppendCallback([&] {
                       ++first;
                       sequence.Kill(true);
                   })
                   .Append(Fade(1, 1))
                   .AppendCallback([&] { ++last; })
                   .OnComplete(Note("complete"));
    tweens.Tick(0.25f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(box->alpha, 1);
    EXPECT_EQ(journal, Strings{"complete"});
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenManagerTest, CallbacksMayCreateAndKillOtherTweens) {
    Tween<float> replacement;
    auto first = Fade(1, 1);
    tweens.To(other, &Box::Alpha, &Box::SetAlpha, 1, 0.25f).OnComplete([&] {
        first.Kill();
        replacement = tweens.To(box, &Box::Alpha, &Box::SetAlpha, 0, 0.5f).SetEase(Ease::Linear);
    });
    tweens.Tick(0.25f);
    EXPECT_FLOAT_EQ(box->alpha, 0.25f);
    EXPECT_FALSE(first.IsActive());
    tweens.Tick(0.25f);
    EXPECT_FLOAT_EQ(box->alpha, 0.125f) << "the replacement runs from where the killed one stopped";
    EXPECT_EQ(tweens.Count(), 1u);
}

TEST_F(TweenManagerTest, AThrowingCallbackIsLoggedAndTheTweenStillEnds) {
    hp::test::LogCapture log;
    Fade(1, 0.5f).OnComplete([] { throw std::runtime_error("broken page"); }).OnKill(Note("kill"));
    tweens.Tick(0.5f);
    EXPECT_TRUE(log.Contains("broken page")) << log.Joined();
    EXPECT_EQ(journal, Strings{"kill"});
}

TEST_F(TweenManagerTest, AThrowingSetterKillsOnlyItsTween) {
    hp::test::LogCapture log;
    auto broken = tweens.To(
        other, &Box::Alpha, [](Box&, float) { throw std::runtime_error("no such node"); }, 1, 1);
    Fade(1, 1);
    tweens.Tick(0.5f);
    EXPECT_TRUE(log.Contains("no such node")) << log.Joined();
    EXPECT_FALSE(broken.IsActive());
    EXPECT_FLOAT_EQ(box->alpha, 0.5f);
    EXPECT_EQ(tweens.Count(), 1u);
}

TEST_F(TweenManagerTest, DestroyingTheManagerRunsNoCallbacks) {
    {
        TweenManager local;
        local.To(box, &Box::Alpha, &Box::SetAlpha, 1, 1).OnKill(Note("kill")).OnComplete(Note("complete"));
        local.Tick(0.5f);
    }
    EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace hp::tween
