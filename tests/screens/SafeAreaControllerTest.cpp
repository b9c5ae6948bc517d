#include "screens/shell/SafeAreaController.h"

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "app/BusEvents.h"

namespace hp::screens::test {
namespace {

// A phone with a 100-pixel notch on top and a 100-pixel bar along the bottom.
class SafeAreaControllerTest : public ShellTest {
protected:
    SafeAreaControllerTest() : ShellTest({.width = 1080, .height = 2340, .safeArea = "0,100,1080,2140"}) {}

    ui::Node& Adapter(bool reversal) {
        ui::Node& node = host->MainCanvas().Root().AddChild(reversal ? "Reversed" : "Normal");
        node.Stretch();
        node.AddComponent<SafeAreaController>(*bus, reversal);
        return node;
    }
};

TEST_F(SafeAreaControllerTest, ANormalAdapterShrinksToTheSafeAreaAndAReversedOneGrowsByIt) {
    // 100 pixels are 100 × 750 / 1080 canvas units.
    constexpr float kInset = 69.444f;
    struct Case {
        bool reversal;
        float sign;
    };
    for (const Case c : {Case{false, 1}, Case{true, -1}}) {
        ui::Node& node = Adapter(c.reversal);
        EXPECT_NEAR(0, node.OffsetMin().x, 0.01f) << node.Name();
        EXPECT_NEAR(c.sign * kInset, node.OffsetMin().y, 0.01f) << node.Name();
        EXPECT_NEAR(0, node.OffsetMax().x, 0.01f) << node.Name();
        EXPECT_NEAR(-c.sign * kInset, node.OffsetMax().y, 0.01f) << node.Name();
    }
}

TEST_F(SafeAreaControllerTest, AnAdapterFollowsAChangedSafeArea) {
    ui::Node& node = Adapter(false);
    appModel->SafeOffset = {10, 20, -30, -60};
    bus->SendEvent(app::ComEventSafeAreaChanged{});
    EXPECT_FLOAT_EQ(10, node.OffsetMin().x);
    EXPECT_FLOAT_EQ(20, node.OffsetMin().y);
    EXPECT_FLOAT_EQ(-20, node.OffsetMax().x);
    EXPECT_FLOAT_EQ(-40, node.OffsetMax().y);
}

}  // namespace
}  // namespace hp::screens::test
