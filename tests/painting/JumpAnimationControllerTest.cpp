#include "painting/JumpAnimationController.h"

#include <gtest/gtest.h>

#include <numbers>

namespace hp::painting {
namespace {

TEST(JumpAnimationController, BobsFiveUnitsAroundWhereTheIconRested) {
    ui::Node icon("Icon");
    icon.AnchoredPosition = {3, 40};
    auto& jump = icon.AddComponent<JumpAnimationController>();
    // A quarter of the bob's period, in two frames each.
    const float quarter = std::numbers::pi_v<float> / 20;
    for (float expected : {45.0f, 40.0f, 35.0f, 40.0f}) {
        jump.Update(quarter / 2);
        jump.Update(quarter / 2);
        EXPECT_NEAR(icon.AnchoredPosition.y, expected, 1e-4);
    }
    EXPECT_EQ(icon.AnchoredPosition.x, 3);
}

}  // namespace
}  // namespace hp::painting
