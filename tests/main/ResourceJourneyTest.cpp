// Opening and leaving a level in the real game gives back every texture, render target and file descriptor
// it took: the live counts after a few rounds are those before them.
#include <gtest/gtest.h>

#include "main/support/JourneyContent.h"
#include "main/support/JourneyGame.h"
#include "main/support/JourneyServer.h"
#include "main/support/ResourceRounds.h"
#include "support/TempDir.h"

namespace hp::main::test {
namespace {

TEST(ResourceJourneyTest, CountsReturnToTheirBaselineAfterOpeningAndLeavingALevel) {
    hp::test::TempDir dir;
    JourneyContent content{dir.Path() / "content"};
    content.WriteOffline();
    JourneyServer server{content.Dir()};
    JourneyGame game{dir.Path() / "game", server.Origin(), content};

    const GameEnded played = game.Play(ResourceRoundsScript(3));
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const ResourceCounts before = ReadResourceCounts(game.File(kResourcesBefore));
    const ResourceCounts after = ReadResourceCounts(game.File(kResourcesAfter));
    EXPECT_GT(before.textures, 0) << "the counts see the library's textures";
    EXPECT_EQ(after.textures, before.textures);
    EXPECT_EQ(after.renderTargets, before.renderTargets);
    EXPECT_EQ(after.descriptors, before.descriptors);
}

}  // namespace
}  // namespace hp::main::test
