#include "platform/tween/Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"

namespace hp::tween {
namespace {

using test::Box;
using Strings = std::vector<std::string>;

class SequenceTest : public test::TweenFixture {
protected:
    Tween<float> Move(const std::shared_ptr<Box>& target, float to, float seconds) {
        return tweens.To(target, &Box::Alpha, &Box::SetAlpha, to, seconds).SetEase(Ease::Linear);
    }

    // The values seen after each tick of `seconds`.
    std::vector<float> Run(int ticks, float seconds, const std::shared_ptr<Box>& target) {
        std::vector<float> seen;
        for (int i = 0; i < ticks; ++i) {
            tweens.Tick(seconds);
            seen.push_back(target->alpha);
        }
        return seen;
    }

    std::shared_ptr<Box> other = std::make_shared<Box>();
};

// The slide of a page: the second move starts from where the first one ended.
TEST_F(SequenceTest, AppendedTweensRunOneAfterAnother) {
    box->alpha = 100;
    tweens.CreateSequence().Append(Move(box, 70, 1)).Append(Move(box, 0, 1));
    EXPECT_EQ(Run(5, 0.5f, box), (std::vector<float>{85, 70, 35, 0, 0}));
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(SequenceTest, AFrameOverTheBoundaryEndsTheFirstTweenBeforeTheSecondReadsItsStart) {
    box->alpha = 100;
    tweens.CreateSequence().Append(Move(box, 70, 1)).Append(Move(box, 0, 1));
    tweens.Tick(1.5f);
    EXPECT_FLOAT_EQ(box->alpha, 35);
}

TEST_F(SequenceTest, JoinRunsBesideTheTweenAddedLast) {
    tweens.CreateSequence().Append(Move(box, 10, 1)).Append(Move(box, 20, 1)).Join(Move(other, 1, 0.5f));
    EXPECT_EQ(Run(1, 1.25f, other), (std::vector<float>{0.5f}));
    EXPECT_FLOAT_EQ(box->alpha, 12.5f);
}

TEST_F(SequenceTest, IntervalsCallbacksAndInsertsKeepTheirTimes) {
    std::vector<std::pair<std::string, float>> calls;
    float now = 0;
    auto at = [&](std::string name) { return [&, name] { calls.emplace_back(name, now); }; };
    tweens.CreateSequence()
        .AppendCallback(at("start"))
        .AppendInterval(0.5f)
        .AppendCallback(at("half"))
        .Insert(0.25f, Move(box, 1, 0.5f).OnComplete(at("moved")))
        .InsertCallback(1, at("end"))
        .OnComplete(at("done"));
    for (int i = 0; i < 6; ++i) {
        now += 0.25f;
        tweens.Tick(0.25f);
        if (now == 0.5f) {
            EXPECT_FLOAT_EQ(box->alpha, 0.5f) << "the inserted tween runs from 0.25 s";
        }
    }
    using Call = std::pair<std::string, float>;
    EXPECT_EQ(calls, (std::vector<Call>{{"start", 0.25f}, {"half", 0.5f}, {"moved", 0.75f}, {"end", 1}, {"done", 1}}));
}

TEST_F(SequenceTest, CompletionsComeInTimeOrderThenEveryoneHearsTheEnd) {
    tweens.CreateSequence()
        .Append(Move(box, 1, 0.5f).OnComplete(Note("first complete")).OnKill(Note("first kill")))
        .Append(Move(other, 1, 0.5f).OnComplete(Note("second complete")).OnKill(Note("second kill")))
        .OnComplete(Note("sequence complete"))
        .OnKill(Note("sequence kill"));
    TickTimes(3, 0.5f);
    EXPECT_EQ(journal, (Strings{"first complete", "second complete", "sequence complete", "first kill", "second kill",
                                "sequence kill"}));
}

// The splash indicator: fade out, fade in, without end.
TEST_F(SequenceTest, AnEndlessRestartingSequenceReplaysFromTheStart) {
    box->alpha = 1;
    int starts = 0, rounds = 0;
    auto pulse = tweens.CreateSequence()
                     .AppendCallback([&] { ++starts; })
                     .Append(Move(box, 0, 1))
                     .Append(Move(box, 1, 1))
                     .AppendCallback([&] { ++rounds; })
                     .SetLoops(kEndless);
    EXPECT_EQ(Run(12, 0.5f, box), (std::vector<float>{0.5f, 0, 0.5f, 1, 0.5f, 0, 0.5f, 1, 0.5f, 0, 0.5f, 1}));
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(starts, 4) << "the fourth round has just begun";
    EXPECT_TRUE(pulse.IsActive());
}

TEST_F(SequenceTest, AYoyoSequencePlaysItsTweensBackInReverseOrder) {
    tweens.CreateSequence().Append(Move(box, 10, 1)).Append(Move(box, 20, 1)).SetLoops(2, LoopType::Yoyo);
    EXPECT_EQ(Run(8, 0.5f, box), (std::vector<float>{5, 10, 15, 20, 15, 10, 5, 0}));
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(SequenceTest, KillWithCompletePlaysEverythingToTheEnd) {
    int calls = 0;
    auto sequence = tweens.CreateSequence()
                        .Append(Move(box, 1, 1))
                        .AppendCallback([&] { ++calls; })
                        .Append(Move(other, 2, 1))
                        .OnComplete(Note("complete"));
    tweens.Tick(0.25f);
    sequence.Kill(true);
    EXPECT_EQ(box->alpha, 1);
    EXPECT_EQ(other->alpha, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(journal, Strings{"complete"});
}

TEST_F(SequenceTest, ATweenWhoseTargetIsGoneLeavesTheRestRunning) {
    int writes = 0;
    auto counted = tweens.To(
        other, &Box::Alpha,
        [&](Box& b, float value) {
            b.alpha = value;
            ++writes;
        },
        1, 1);
    tweens.CreateSequence().Append(Move(box, 1, 1)).Join(counted).OnComplete(Note("complete"));
    tweens.Tick(0.5f);
    other.reset();
    tweens.Tick(0.25f);
    EXPECT_EQ(writes, 1);
    EXPECT_FLOAT_EQ(box->alpha, 0.75f);
    tweens.Tick(0.25f);
    EXPECT_EQ(journal, Strings{"complete"});
}

TEST_F(SequenceTest, ALinkedSequenceDiesWithItsOwnerAndTakesItsTweensAlong) {
    auto page = std::make_shared<int>(0);
    tweens.CreateSequence()
        .Append(Move(box, 1, 1).OnKill(Note("tween kill")))
        .SetLink(page)
        .OnComplete(Note("complete"))
        .OnKill(Note("sequence kill"));
    tweens.Tick(0.5f);
    page.reset();
    tweens.Tick(0.25f);
    EXPECT_FLOAT_EQ(box->alpha, 0.5f);
    EXPECT_EQ(journal, (Strings{"tween kill", "sequence kill"}));
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(SequenceTest, ATweenInASequenceRunsOnlyAsPartOfIt) {
    auto move = Move(box, 1, 1);
    tweens.CreateSequence().AppendInterval(1).Append(move);
    EXPECT_EQ(tweens.Count(), 1u);
    tweens.Tick(0.5f);
    EXPECT_EQ(box->writes, 0);
    EXPECT_TRUE(move.IsActive());
}

TEST_F(SequenceTest, SequencesNestWithTheirOwnDelays) {
    auto inner = tweens.CreateSequence().Append(Move(other, 1, 1)).SetDelay(0.5f);
    tweens.CreateSequence().Append(Move(box, 1, 1)).Append(inner);
    EXPECT_EQ(Run(5, 0.5f, other), (std::vector<float>{0, 0, 0, 0.5f, 1}));
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(SequenceTest, AGoneTweenAddsNothing) {
    auto fade = Move(box, 1, 1);
    fade.Kill();
    tweens.CreateSequence().Append(fade).AppendCallback(Note("called"));
    tweens.Tick(0.016f);
    EXPECT_EQ(journal, Strings{"called"}) << "the callback sits at 0 s, not after the dead tween";
}

}  // namespace
}  // namespace hp::tween
