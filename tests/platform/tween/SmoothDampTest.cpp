// Critically damped smoothing: it arrives without passing the target, keeps to the speed limit, and takes
// steps of no time and very long steps in its stride.
#include "platform/tween/SmoothDamp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hp::tween {
namespace {

constexpr float kFrame = 1.0f / 60;

struct Approach {
    const char* name;
    float from, to, smoothTime, maxSpeed;
};

TEST(SmoothDampTest, ArrivesWithinAFewSmoothTimesWithoutPassingTheTarget) {
    const Approach cases[] = {
        {"upwards", 0, 100, 0.1f, kUnlimitedSpeed},
        {"downwards", 10, 0.8f, 0.05f, 3000},
        {"slow spring", -5, 5, 0.5f, kUnlimitedSpeed},
        {"speed limited", 0, 1000, 0.1f, 2000},
    };
    for (const Approach& c : cases) {
        SCOPED_TRACE(c.name);
        float value = c.from, velocity = 0;
        const float direction = c.to > c.from ? 1.0f : -1.0f;
        int frames = 0;
        while (std::abs(value - c.to) > 0.001f && frames < 6000) {
            const float next = SmoothDamp(value, c.to, velocity, c.smoothTime, c.maxSpeed, kFrame);
            EXPECT_GE((next - value) * direction, 0) << "moved away from the target at frame " << frames;
            EXPECT_LE((next - c.to) * direction, 0) << "passed the target at frame " << frames;
            value = next;
            ++frames;
        }
        const float limitedSeconds = std::abs(c.to - c.from) / c.maxSpeed;
        EXPECT_LT(frames * kFrame, 8 * c.smoothTime + 1.5f * limitedSeconds);
    }
}

TEST(SmoothDampTest, NeverMovesFasterThanTheMaximumSpeed) {
    float value = 0, velocity = 0, fastest = 0;
    for (int i = 0; i < 600; ++i) {
        const float next = SmoothDamp(value, 100000, velocity, 0.1f, 5000, kFrame);
        fastest = std::max(fastest, (next - value) / kFrame);
        value = next;
    }
    EXPECT_LE(fastest, 5000 * 1.0001f);
    EXPECT_GT(fastest, 5000 * 0.9f) << "a long way runs close to the limit";

    gfx::Vector2 point, pointVelocity;
    float fastestPoint = 0;
    for (int i = 0; i < 600; ++i) {
        const gfx::Vector2 next = SmoothDamp(point, {30000, 40000}, pointVelocity, 0.1f, 5000, kFrame);
        fastestPoint = std::max(fastestPoint, std::hypot(next.x - point.x, next.y - point.y) / kFrame);
        point = next;
    }
    EXPECT_LE(fastestPoint, 5000 * 1.0001f) << "the limit holds for the length of the movement";
}

TEST(SmoothDampTest, VectorsMoveStraightTowardsTheTarget) {
    gfx::Vector3 value{0, 0, 0}, velocity;
    const gfx::Vector3 target{3, 4, 12};
    for (int i = 0; i < 120; ++i) {
        value = SmoothDamp(value, target, velocity, 0.1f, kUnlimitedSpeed, kFrame);
        // Every axis covers the same share of its way, so the path is the straight line.
        EXPECT_NEAR(value.x / 3, value.z / 12, 1e-5f);
        EXPECT_NEAR(value.y / 4, value.z / 12, 1e-5f);
    }
    EXPECT_NEAR(value.z, 12, 1e-3f);
}

TEST(SmoothDampTest, AStepOfNoTimeChangesNothingAndALongStepLandsOnTheTarget) {
    for (const float from : {0.0f, 50.0f}) {
        SCOPED_TRACE(from);
        float velocity = 7;
        EXPECT_EQ(SmoothDamp(from, 20, velocity, 0.1f, kUnlimitedSpeed, 0), from);
        EXPECT_EQ(velocity, 7);

        velocity = 0;
        const float landed = SmoothDamp(from, 20, velocity, 0.1f, kUnlimitedSpeed, 10);
        EXPECT_NEAR(landed, 20, 0.01f);
        EXPECT_TRUE(std::isfinite(velocity));
        EXPECT_NEAR(SmoothDamp(landed, 20, velocity, 0.1f, kUnlimitedSpeed, kFrame), 20, 0.01f);
    }
    gfx::Vector2 velocity{1, 1};
    const gfx::Vector2 still = SmoothDamp(gfx::Vector2{5, 5}, gfx::Vector2{0, 0}, velocity, 0.1f, 100, 0);
    EXPECT_EQ(still, (gfx::Vector2{5, 5}));
    EXPECT_EQ(velocity, (gfx::Vector2{1, 1}));
}

}  // namespace
}  // namespace hp::tween
