#include "platform/gfx/LiveCounts.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "platform/gfx/RenderTarget.h"
#include "platform/gfx/Texture.h"
#include "support/GlTestContext.h"

namespace hp::gfx {
namespace {

class LiveCountsTest : public test::GlTest {};

// Counts relative to the start, so that what the context made before the test does not matter.
LiveCounts Since(const LiveCounts& start) {
    const LiveCounts now = Live();
    return {now.textures - start.textures, now.renderTargets - start.renderTargets};
}

TEST_F(LiveCountsTest, CountsFollowWhatIsMadeMovedAndReleased) {
    const LiveCounts start = Live();
    {
        Texture texture(4, 4);
        RenderTarget target(8, 8, TextureFormat::RGBA8, true);
        EXPECT_EQ(Since(start).textures, 2);
        EXPECT_EQ(Since(start).renderTargets, 1);

        // Moving hands the GL objects over without making or releasing any.
        Texture moved = std::move(texture);
        std::optional<RenderTarget> movedTarget(std::move(target));
        EXPECT_EQ(Since(start).textures, 2);
        EXPECT_EQ(Since(start).renderTargets, 1);

        // Assigning over a live object releases what it held.
        moved = Texture(2, 2);
        *movedTarget = RenderTarget(2, 2);
        EXPECT_EQ(Since(start).textures, 2);
        EXPECT_EQ(Since(start).renderTargets, 1);

        movedTarget.reset();
        EXPECT_EQ(Since(start).textures, 1);
        EXPECT_EQ(Since(start).renderTargets, 0);
    }
    EXPECT_EQ(Since(start).textures, 0);
    EXPECT_EQ(Since(start).renderTargets, 0);
}

}  // namespace
}  // namespace hp::gfx
