#include "screens/shell/UniformScaleController.h"

#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/Node.h"

namespace hp::screens {
namespace {

TEST(UniformScaleControllerTest, TheImageKeepsItsDesignedAspectAtItsStretchedWidth) {
    ui::Node parent("Banner area");
    parent.SizeDelta = {600, 800};
    ui::Node& banner = parent.AddChild("Banner");
    banner.SetAnchors({0, 1}, {1, 1});
    banner.SizeDelta = {0, 100};
    banner.AddComponent<ui::Image>().SetShape(ui::ImageShape::RoundedRect(12));
    auto& scale = banner.AddComponent<UniformScaleController>(300.0f, 100.0f);

    scale.Update(0.016f);
    EXPECT_EQ((gfx::Vector2{0, 200}), banner.SizeDelta);
    EXPECT_FLOAT_EQ(40, banner.AnchoredPosition.y) << "moved by 0.4 of the height it gained";
    EXPECT_FLOAT_EQ(24, banner.GetComponent<ui::Image>()->Shape().CornerRadius);
    EXPECT_EQ(600, banner.Size().x);
}

}  // namespace
}  // namespace hp::screens
