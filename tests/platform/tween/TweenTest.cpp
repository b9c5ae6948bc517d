#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "TweenFixture.h"

namespace hp::tween {
namespace {

using test::Box;
using Strings = std::vector<std::string>;

class TweenTest : public test::TweenFixture {};

struct EasedRun {
    Ease ease;
    const char* name;
    float at[4];  // the value of a 0 → 100 tween of one second after 0.25, 0.5, 0.75 and 1 s
};

TEST_F(TweenTest, ValuesFollowTheEaseOverTime) {
    const EasedRun runs[] = {
        {Ease::Linear, "Linear", {25, 50, 75, 100}},
        {Ease::InOutQuad, "InOutQuad", {12.5f, 50, 87.5f, 100}},
        {Ease::OutCubic, "OutCubic", {57.8125f, 87.5f, 98.4375f, 100}},
        {Ease::InQuart, "InQuart", {0.390625f, 6.25f, 31.640625f, 100}},
        {Ease::InOutSine, "InOutSine", {14.644661f, 50, 85.355339f, 100}},
        {Ease::OutBounce, "OutBounce", {47.265625f, 76.5625f, 97.265625f, 100}},
    };
    for (const auto& run : runs) {
        box->alpha = 0;
        Fade(100, 1).SetEase(run.ease);
        for (float expected : run.at) {
            tweens.Tick(0.25f);
            EXPECT_NEAR(box->alpha, expected, 1e-3f) << run.name;
        }
        EXPECT_EQ(tweens.Count(), 0u) << run.name << " has ended";
    }
}

TEST_F(TweenTest, AnUnnamedEaseIsOutQuad) {
    tweens.To(box, &Box::Alpha, &Box::SetAlpha, 100, 1);
    tweens.Tick(0.5f);
    EXPECT_FLOAT_EQ(box->alpha, 75);
}

TEST_F(TweenTest, VectorsAndColoursMoveEveryComponent) {
    box->position = {10, 20};
    box->color = {1, 0, 0, 1};
    tweens.To(box, &Box::Position, &Box::SetPosition, {30, -20}, 1).SetEase(Ease::Linear);
    tweens
        .To(
            box, [](Box& b) { return b.color; }, [](Box& b, gfx::Color c) { b.color = c; }, gfx::Color{0, 0.5f, 1, 0},
            1)
        .SetEase(Ease::Linear);
    gfx::Vector3 scale{1, 1, 1};
    tweens.To([&] { return scale; }, [&](gfx::Vector3 value) { scale = value; }, {0, 2, 3}, 1).SetEase(Ease::Linear);
    tweens.Tick(0.25f);
    EXPECT_EQ(box->position, (gfx::Vector2{15, 10}));
    EXPECT_EQ(box->color, (gfx::Color{0.75f, 0.125f, 0.25f, 0.75f}));
    EXPECT_EQ(scale, (gfx::Vector3{0.75f, 1.25f, 1.5f}));
}

TEST_F(TweenTest, TheStartIsReadWhenTheDelayIsOver) {
    box->alpha = 0.2f;
    Fade(1, 1).SetDelay(0.5f);
    box->alpha = 0.6f;
    tweens.Tick(0.25f);
    EXPECT_EQ(box->writes, 0) << "nothing is written during the delay";
    tweens.Tick(0.25f);
    EXPECT_FLOAT_EQ(box->alpha, 0.6f) << "starts from the value at the end of the delay";
    tweens.Tick(0.5f);
    EXPECT_FLOAT_EQ(box->alpha, 0.8f);
}

TEST_F(TweenTest, FromShowsItsStartAtOnce) {
    box->alpha = 0.5f;
    Fade(1, 1).From(0);
    EXPECT_EQ(box->alpha, 0) << "before any tick";
    tweens.Tick(0.25f);
    EXPECT_FLOAT_EQ(box->alpha, 0.25f);
}

TEST_F(TweenTest, ARelativeEndIsAddedToTheStart) {
    box->alpha = 10;
    Fade(5, 1).SetRelative();
    box->alpha = 20;
    tweens.Tick(1);
    EXPECT_FLOAT_EQ(box->alpha, 25);
}

struct LoopCase {
    const char* name;
    int count;
    LoopType type;
    Ease ease;
    std::vector<float> at;  // the value after each 0.25 s tick of a 0 → 10 tween of one second
};

TEST_F(TweenTest, LoopsRestartOrPlayBack) {
    const LoopCase cases[] = {
        {"restart twice", 2, LoopType::Restart, Ease::Linear, {2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 10}},
        {"yoyo twice", 2, LoopType::Yoyo, Ease::Linear, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0}},
        {"yoyo three times", 3, LoopType::Yoyo, Ease::Linear, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f, 5, 7.5f, 10}},
        // Playing back retraces the same curve: 10 × InQuad(0.75), then 10 × InQuad(0.5).
        {"yoyo with an ease", 2, LoopType::Yoyo, Ease::InQuad, {0.625f, 2.5f, 5.625f, 10, 5.625f, 2.5f, 0.625f, 0}},
    };
    for (const auto& loop : cases) {
        box->alpha = 0;
        int completions = 0;
        Fade(10, 1).SetEase(loop.ease).SetLoops(loop.count, loop.type).OnComplete([&] { ++completions; });
        for (std::size_t i = 0; i < loop.at.size(); ++i) {
            tweens.Tick(0.25f);
            EXPECT_NEAR(box->alpha, loop.at[i], 1e-4f) << loop.name << ", tick " << i + 1;
            EXPECT_EQ(completions, i + 1 == loop.at.size() ? 1 : 0) << loop.name << ", tick " << i + 1;
        }
        EXPECT_EQ(tweens.Count(), 0u) << loop.name;
    }
}

TEST_F(TweenTest, AnEndlessYoyoKeepsComingBack) {
    bool completed = false;
    auto pulse = Fade(10, 0.5f).SetLoops(kEndless, LoopType::Yoyo).OnComplete([&] { completed = true; });
    for (int halfSecond = 1; halfSecond <= 200; ++halfSecond) {
        TickTimes(2, 0.25f);
        ASSERT_FLOAT_EQ(box->alpha, halfSecond % 2 == 1 ? 10 : 0) << "after " << halfSecond * 0.5 << " s";
    }
    tweens.Tick(0.125f);
    EXPECT_FLOAT_EQ(box->alpha, 2.5f);
    EXPECT_TRUE(pulse.IsActive());
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, ALongFrameCarriesOverIntoTheNextLoops) {
    Fade(10, 1).SetLoops(kEndless);
    tweens.Tick(2.75f);
    EXPECT_FLOAT_EQ(box->alpha, 7.5f);
}

TEST_F(TweenTest, KillStopsWhereTheTweenIs) {
    auto fade = Fade(10, 1).OnComplete(Note("complete")).OnKill(Note("kill"));
    tweens.Tick(0.5f);
    fade.Kill();
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(journal, Strings{"kill"});
    int writes = box->writes;
    TickTimes(4, 0.25f);
    EXPECT_FLOAT_EQ(box->alpha, 5);
    EXPECT_EQ(box->writes, writes);
    EXPECT_EQ(tweens.Count(), 0u);
    fade.Kill(true);
    EXPECT_EQ(journal, Strings{"kill"}) << "a dead tween's handle does nothing";
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    box->alpha = 4;
    auto fade = Fade(10, 1).SetDelay(1).SetRelative().OnComplete(Note("complete")).OnKill(Note("kill"));
    fade.Kill(true);
    EXPECT_FLOAT_EQ(box->alpha, 14) << "even before its first tick and its delay";
    EXPECT_EQ(journal, (Strings{"complete", "kill"}));
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, KillWithCompleteEndsTheCurrentLoopOfAnEndlessTween) {
    auto pulse = Fade(10, 1).SetLoops(kEndless, LoopType::Yoyo);
    tweens.Tick(1.25f);
    pulse.Kill(true);
    EXPECT_FLOAT_EQ(box->alpha, 0) << "the loop playing back ends at the start";
}

TEST_F(TweenTest, AZeroDurationTweenSetsItsEndOnTheNextTick) {
    Fade(1, 0).OnComplete(Note("complete"));
    EXPECT_EQ(box->writes, 0);
    tweens.Tick(0.016f);
    EXPECT_EQ(box->alpha, 1);
    EXPECT_EQ(journal, Strings{"complete"});
}

TEST_F(TweenTest, ATweenDiesWithItsTargetWithoutWritingToIt) {
    int writes = 0;
    auto fade = tweens
                    .To(
                        std::weak_ptr<Box>(box), &Box::Alpha,
                        [&](Box& b, float value) {
                            b.alpha = value;
                            ++writes;
                        },
                        1, 1)
                    .OnComplete(Note("complete"))
                    .OnKill(Note("kill"));
    tweens.Tick(0.25f);
    ASSERT_EQ(writes, 1);
    box.reset();
    tweens.Tick(0.25f);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(tweens.Count(), 0u);
    EXPECT_EQ(journal, Strings{"kill"}) << "it did not complete, but whoever waits for it hears that it ended";
}

TEST_F(TweenTest, ATargetGoneDuringTheDelayOrBeforeTheTweenGetsNoWrites) {
    int writes = 0;
    auto count = [&](Box&, float) { ++writes; };
    tweens.To(box, &Box::Alpha, count, 1, 1).SetDelay(1);
    std::weak_ptr<Box> gone = std::make_shared<Box>();
    auto late = tweens.To(gone, &Box::Alpha, count, 1, 1).From(0.5f);
    EXPECT_FALSE(late.IsActive()) << "From finds the target gone";
    box.reset();
    TickTimes(8, 0.25f);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, ATargetWithALifetimeTokenIsTouchedOnlyWhileTheTokenLives) {
    Box plain;
    auto lifetime = std::make_shared<int>(0);
    tweens.To(plain, lifetime, &Box::Alpha, &Box::SetAlpha, 1, 1).SetEase(Ease::Linear);
    tweens.Tick(0.5f);
    EXPECT_FLOAT_EQ(plain.alpha, 0.5f);
    lifetime.reset();
    tweens.Tick(0.25f);
    EXPECT_EQ(plain.writes, 1);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, ALinkedTweenDiesWithItsOwner) {
    float value = 0;
    auto owner = std::make_shared<int>(0);
    auto fade = tweens.To([&] { return value; }, [&](float v) { value = v; }, 1, 1)
                    .SetEase(Ease::Linear)
                    .SetLink(owner)
                    .OnKill(Note("kill"));
    tweens.Tick(0.5f);
    owner.reset();
    tweens.Tick(0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(journal, Strings{"kill"});
}

TEST_F(TweenTest, OnUpdateFollowsEveryStepAfterTheDelay) {
    std::vector<float> seen;
    Fade(1, 1).SetDelay(0.25f).OnUpdate([&] { seen.push_back(box->alpha); });
    TickTimes(6, 0.25f);
    EXPECT_EQ(seen, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
}

TEST_F(TweenTest, AnEmptyHandleIsInert) {
    Tween<float> none;
    none.SetEase(Ease::InQuad).SetDelay(1).OnComplete(Note("complete")).Kill(true);
    EXPECT_FALSE(none.IsActive());
    EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace hp::tween
