#include "screens/shell/NavigationController.h"

#include <gtest/gtest.h>

#include "ShellFixture.h"

namespace hp::screens::test {
namespace {

class NavigationControllerTest : public ShellTest {
protected:
    NavigationButtonController& Tab(const std::string& name) const {
        return *Require(name).GetComponent<NavigationButtonController>();
    }
};

TEST_F(NavigationControllerTest, ASelectedTabFadesItsMarkerInAndTurnsBoldWhenTheFadeEnds) {
    Launch();
    Step(400ms);
    Tap("NavDaily");
    Step(140ms);
    EXPECT_GT(Tab("NavDaily").MarkerAlpha(), 0.2f);
    EXPECT_LT(Tab("NavDaily").MarkerAlpha(), 1.0f);
    EXPECT_FALSE(Tab("NavDaily").Label().Bold()) << "bold comes at the end of the fade";
    EXPECT_TRUE(Tab("NavLibrary").Label().Bold());

    Step(200ms);
    const auto& bar = *Require("Navigation").GetComponent<NavigationController>();
    EXPECT_FLOAT_EQ(1, Tab("NavDaily").MarkerAlpha());
    EXPECT_TRUE(Tab("NavDaily").Label().Bold());
    EXPECT_EQ(bar.colorSelected, Tab("NavDaily").Label().Color());
    EXPECT_FLOAT_EQ(0, Tab("NavLibrary").MarkerAlpha());
    EXPECT_FALSE(Tab("NavLibrary").Label().Bold());
    EXPECT_EQ(bar.colorNormal, Tab("NavLibrary").Label().Color());
}

}  // namespace
}  // namespace hp::screens::test
