#include "painting/GamingProgressController.h"

#include <gtest/gtest.h>

namespace hp::painting {
namespace {

TEST(GamingProgressController, TheFillCoversThePercentageOfTheBar) {
    ui::Node bar("Progress");
    bar.SizeDelta = {500, 16};
    auto& progress = bar.AddComponent<GamingProgressController>();
    for (float percent : {0.0f, 1.1f, 50.0f, 100.0f}) {
        progress.SetValue(percent);
        const gfx::Vector2 size = progress.imageProgress().GetNode().Size();
        EXPECT_FLOAT_EQ(size.x, 5 * percent) << percent << " %";
        EXPECT_FLOAT_EQ(size.y, 16) << percent << " %";
    }
}

}  // namespace
}  // namespace hp::painting
