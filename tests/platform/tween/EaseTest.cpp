#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <array>

namespace hp::tween {
namespace {

struct Curve {
    Ease ease;
    const char* name;
    std::array<float, 5> at;  // t = 0, 0.25, 0.5, 0.75, 1
};

// Reference values worked out by hand from the textbook curves (Penner's equations).
constexpr Curve kCurves[] = {
    {Ease::Linear, "Linear", {0, 0.25f, 0.5f, 0.75f, 1}},
    {Ease::InQuad, "InQuad", {0, 0.0625f, 0.25f, 0.5625f, 1}},
    {Ease::OutQuad, "OutQuad", {0, 0.4375f, 0.75f, 0.9375f, 1}},
    {Ease::InOutQuad, "InOutQuad", {0, 0.125f, 0.5f, 0.875f, 1}},
    {Ease::InCubic, "InCubic", {0, 0.015625f, 0.125f, 0.421875f, 1}},
    {Ease::OutCubic, "OutCubic", {0, 0.578125f, 0.875f, 0.984375f, 1}},
    {Ease::InOutCubic, "InOutCubic", {0, 0.0625f, 0.5f, 0.9375f, 1}},
    {Ease::InQuart, "InQuart", {0, 0.00390625f, 0.0625f, 0.31640625f, 1}},
    {Ease::OutQuart, "OutQuart", {0, 0.68359375f, 0.9375f, 0.99609375f, 1}},
    {Ease::InOutQuart, "InOutQuart", {0, 0.03125f, 0.5f, 0.96875f, 1}},
    {Ease::InSine, "InSine", {0, 0.07612047f, 0.29289322f, 0.61731657f, 1}},
    {Ease::OutSine, "OutSine", {0, 0.38268343f, 0.70710678f, 0.92387953f, 1}},
    {Ease::InOutSine, "InOutSine", {0, 0.14644661f, 0.5f, 0.85355339f, 1}},
    {Ease::InBounce, "InBounce", {0, 0.02734375f, 0.234375f, 0.52734375f, 1}},
    {Ease::OutBounce, "OutBounce", {0, 0.47265625f, 0.765625f, 0.97265625f, 1}},
    {Ease::InOutBounce, "InOutBounce", {0, 0.1171875f, 0.5f, 0.8828125f, 1}},
};

TEST(EaseTest, CurvesMatchTheirReferenceValues) {
    constexpr std::array<float, 5> times{0, 0.25f, 0.5f, 0.75f, 1};
    for (const auto& curve : kCurves)
        for (std::size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(Evaluate(curve.ease, times[i]), curve.at[i], 1e-6f) << curve.name << " at t = " << times[i];
}

// Each arc of the bounce ends exactly on the floor; a wrong constant shows as a jump at these points.
TEST(EaseTest, OutBounceLandsOnOneBetweenItsArcs) {
    for (float landing : {1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f}) {
        EXPECT_NEAR(Evaluate(Ease::OutBounce, landing), 1.0f, 1e-6f) << "at t = " << landing;
        EXPECT_NEAR(Evaluate(Ease::OutBounce, landing - 1e-4f), Evaluate(Ease::OutBounce, landing + 1e-4f), 2e-3f)
            << "the curve is continuous at t = " << landing;
    }
}

}  // namespace
}  // namespace hp::tween
