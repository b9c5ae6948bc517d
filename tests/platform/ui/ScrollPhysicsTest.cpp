#include "platform/ui/detail/ScrollPhysics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/detail/ScrollMath.h"

namespace hp::ui::detail {
namespace {

constexpr float kFrame = 1.0f / 60;

// A vertical list: a view 500 wide and 1000 high with its top edge at y = 0, and a content three times as
// high anchored at the view's top, so positions run from 0 (top) to 2000 (end).
ScrollGeometry TallList() { return {{0, -1000}, {500, 0}, {0, -3000}, {500, 0}, {0, 1}}; }

ScrollPhysics Vertical(MovementType movement) {
    ScrollSettings settings;
    settings.Horizontal = false;
    settings.Movement = movement;
    ScrollPhysics physics(settings);
    physics.SetGeometry(TallList());
    return physics;
}

struct DecayCase {
    float rate;
    float deltaTime;
    int frames;
};

class InertiaDecay : public testing::TestWithParam<DecayCase> {};

TEST_P(InertiaDecay, VelocityFallsByTheRatePerSecondAndCarriesTheContent) {
    const auto [rate, deltaTime, frames] = GetParam();
    auto physics = Vertical(MovementType::Unrestricted);
    physics.Settings().DecelerationRate = rate;
    physics.SetVelocity({0, 1000});
    double expectedPosition = 0;
    double velocity = 1000;
    for (int i = 0; i < frames; ++i) {
        velocity *= std::pow(rate, deltaTime);
        expectedPosition += velocity * deltaTime;
        physics.Update(deltaTime);
    }
    const float seconds = deltaTime * static_cast<float>(frames);
    EXPECT_NEAR(physics.Velocity().y, 1000 * std::pow(rate, seconds), 0.05);
    EXPECT_NEAR(physics.Position().y, expectedPosition, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Rates, InertiaDecay,
                         testing::Values(DecayCase{0.135f, kFrame, 60}, DecayCase{0.135f, 0.1f, 10},
                                         DecayCase{0.5f, 1.0f / 30, 30}, DecayCase{0.9f, kFrame, 120}));

TEST(ScrollPhysicsTest, InertiaStopsBelowOneUnitPerSecondAndIsOffWithoutInertia) {
    auto physics = Vertical(MovementType::Unrestricted);
    physics.Settings().DecelerationRate = 0.5f;
    physics.SetPosition({0, 100});
    physics.SetVelocity({0, 1.2f});
    physics.Update(0.5f);  // 1.2 × 0.5^0.5 = 0.85: below one unit per second, so it stops here
    EXPECT_EQ(physics.Velocity().y, 0);
    EXPECT_EQ(physics.Position().y, 100);

    physics.Settings().Inertia = false;
    physics.SetVelocity({0, 500});
    physics.Update(kFrame);
    EXPECT_EQ(physics.Velocity().y, 0);
    EXPECT_EQ(physics.Position().y, 100);
}

TEST(ScrollPhysicsTest, ElasticBoundsPullAnOverPulledContentBackWithoutOvershoot) {
    for (float start : {-200.0f, 2300.0f}) {
        const float edge = start < 0 ? 0.0f : 2000.0f;
        auto physics = Vertical(MovementType::Elastic);
        physics.SetPosition({0, start});
        float previousDistance = std::abs(start - edge);
        for (int i = 0; i < 60; ++i) {
            physics.Update(kFrame);
            const float distance = std::abs(physics.Position().y - edge);
            EXPECT_LE(distance, previousDistance) << "start " << start << ", frame " << i;
            EXPECT_TRUE(start < 0 ? physics.Position().y <= edge : physics.Position().y >= edge) << "frame " << i;
            previousDistance = distance;
        }
        // The spring's speed drops under the rest speed well before the content arrives; from there on
        // each frame takes a fixed share of what is left.
        EXPECT_NEAR(physics.Position().y, edge, 0.05) << "start " << start;
        EXPECT_EQ(physics.Velocity().y, 0);
    }
}

TEST(ScrollPhysicsTest, ALongerElasticityTakesLongerToComeBack) {
    float previousLeft = 0;
    for (float elasticity : {0.05f, 0.1f, 0.3f}) {
        auto physics = Vertical(MovementType::Elastic);
        physics.Settings().Elasticity = elasticity;
        physics.SetPosition({0, -200});
        for (int i = 0; i < 6; ++i) physics.Update(kFrame);
        const float left = -physics.Position().y;
        EXPECT_GT(left, previousLeft) << "elasticity " << elasticity;
        previousLeft = left;
    }
}

TEST(ScrollPhysicsTest, AFlingPastTheEndIsCaughtByTheSpringAndComesBackToTheEdge) {
    auto physics = Vertical(MovementType::Elastic);
    physics.SetPosition({0, 1900});
    physics.SetVelocity({0, 3000});
    float furthest = 0;
    for (int i = 0; i < 120; ++i) {
        physics.Update(kFrame);
        furthest = std::max(furthest, physics.Position().y);
    }
    EXPECT_GT(furthest, 2000);
    EXPECT_NEAR(physics.Position().y, 2000, 0.01);
}

struct DragCase {
    MovementType movement;
    float pointerMove;  // upwards, in view units; the content follows upwards
    float expected;
};

class DragPosition : public testing::TestWithParam<DragCase> {};

TEST_P(DragPosition, TheContentFollowsThePointerAndResistsPastItsEdges) {
    const auto [movement, pointerMove, expected] = GetParam();
    auto physics = Vertical(movement);
    physics.BeginDrag({250, -500});
    physics.Drag({250, -500 + pointerMove});
    EXPECT_NEAR(physics.Position().y, expected, 0.01);
}

// Past an edge the content follows RubberDelta(pull, 1000): 100 → 52.13, 1000 → 354.84.
INSTANTIATE_TEST_SUITE_P(
    Movements, DragPosition,
    testing::Values(DragCase{MovementType::Elastic, 300, 300}, DragCase{MovementType::Elastic, -100, -52.13f},
                    DragCase{MovementType::Elastic, -1000, -354.84f}, DragCase{MovementType::Elastic, 2100, 2052.13f},
                    DragCase{MovementType::Clamped, -100, 0}, DragCase{MovementType::Clamped, 2500, 2000},
                    DragCase{MovementType::Unrestricted, -100, -100}));

TEST(ScrollPhysicsTest, ADisabledAxisNeverMoves) {
    ScrollSettings settings;
    settings.Vertical = false;
    ScrollPhysics physics(settings);
    physics.SetGeometry({{0, -1000}, {500, 0}, {0, -1000}, {2000, 0}, {0, 1}});
    physics.BeginDrag({0, 0});
    physics.Drag({-300, 200});
    EXPECT_EQ(physics.Position().x, -300);
    EXPECT_EQ(physics.Position().y, 0);
    physics.Update(kFrame);
    EXPECT_EQ(physics.Velocity().y, 0);
}

struct FlingCase {
    float flingScale;
    float expectedVelocity;
};

class DragVelocity : public testing::TestWithParam<FlingCase> {};

TEST_P(DragVelocity, TheVelocityFollowsTheDragSpeedTimesTheFlingScale) {
    const auto [flingScale, expectedVelocity] = GetParam();
    auto physics = Vertical(MovementType::Unrestricted);
    physics.Settings().FlingScale = flingScale;
    physics.Update(kFrame);
    physics.BeginDrag({0, 0});
    for (int i = 1; i <= 60; ++i) {
        physics.Drag({0, 600.0f * kFrame * static_cast<float>(i)});  // 600 units per second
        physics.Update(kFrame);
    }
    EXPECT_NEAR(physics.Velocity().y, expectedVelocity, expectedVelocity * 0.001f);
    physics.EndDrag();
    const float released = physics.Position().y;
    physics.Update(kFrame);
    EXPECT_GT(physics.Position().y, released) << "the fling carries on after the release";
}

INSTANTIATE_TEST_SUITE_P(Scales, DragVelocity, testing::Values(FlingCase{1, 600}, FlingCase{1 / 0.3f, 2000}));

TEST(ScrollPhysicsTest, TheVelocityMovesTowardsTheMeasuredSpeedByTenTimesTheFrameTime) {
    auto physics = Vertical(MovementType::Unrestricted);
    physics.Update(0.05f);
    physics.BeginDrag({0, 0});
    physics.Drag({0, 50});
    physics.Update(0.05f);  // measured 1000 per second; the velocity goes half of the way there
    EXPECT_NEAR(physics.Velocity().y, 500, 0.01);
}

struct NormalizedCase {
    float position;
    float normalized;
};

class VerticalNormalized : public testing::TestWithParam<NormalizedCase> {};

TEST_P(VerticalNormalized, OneIsTheTopAndZeroTheEnd) {
    const auto [position, normalized] = GetParam();
    auto physics = Vertical(MovementType::Elastic);
    physics.SetPosition({0, position});
    EXPECT_NEAR(physics.NormalizedPosition(1), normalized, 1e-6);
    physics.SetPosition({0, 12345});
    physics.SetNormalizedPosition(1, normalized);
    EXPECT_NEAR(physics.Position().y, position, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Positions, VerticalNormalized,
                         testing::Values(NormalizedCase{0, 1}, NormalizedCase{2000, 0}, NormalizedCase{500, 0.75f},
                                         NormalizedCase{-200, 1.1f}, NormalizedCase{2200, -0.1f}));

TEST(ScrollPhysicsTest, HorizontalNormalizedPositionRunsFromTheLeftEnd) {
    ScrollSettings settings;
    settings.Vertical = false;
    ScrollPhysics physics(settings);
    physics.SetGeometry({{0, -1000}, {750, 0}, {0, -1000}, {3750, 0}, {0, 1}});
    physics.SetPosition({-1500, 0});
    EXPECT_NEAR(physics.NormalizedPosition(0), 0.5, 1e-6);
    physics.SetNormalizedPosition(0, 1);
    EXPECT_NEAR(physics.Position().x, -3000, 0.01);
}

TEST(ScrollPhysicsTest, AContentShorterThanTheViewActsAsLongAsTheView) {
    auto physics = Vertical(MovementType::Elastic);
    physics.SetGeometry({{0, -1000}, {500, 0}, {0, -400}, {500, 0}, {0, 1}});
    EXPECT_EQ(physics.Offset().y, 0);
    EXPECT_EQ(physics.NormalizedPosition(1), 0);
    physics.SetPosition({0, 50});  // pushed up: it springs back to the top, not to its own bottom edge
    EXPECT_NEAR(physics.Offset().y, -50, 1e-3);
    physics.SetPosition({0, -50});  // pulled down past the top
    EXPECT_NEAR(physics.Offset().y, 50, 1e-3);
    EXPECT_EQ(physics.NormalizedPosition(1), 1);
}

}  // namespace
}  // namespace hp::ui::detail
