#include "painting/GamingProgressController.h"

#include "platform/ui/Theme.h"

namespace hp::painting {

GamingProgressController::GamingProgressController(ui::Node& node) : Component(node) {
    node.AddComponent<ui::Image>(ui::theme::kHairline).SetShape(ui::ImageShape::Circle());
    ui::Node& fill = node.AddChild("Fill");
    fill.SetAnchors({0, 0.5f}, {0, 0.5f});
    fill.Pivot = {0, 0.5f};
    fill.SizeDelta = {0, 0};
    auto& image = fill.AddComponent<ui::Image>(ui::theme::kAccent);
    image.SetShape(ui::ImageShape::Circle());
    _imageProgress = ui::Handle(image);
}

void GamingProgressController::SetValue(float percent) {
    const gfx::Vector2 full = GetNode().Size();
    imageProgress().GetNode().SizeDelta = {full.x * percent / 100, full.y};
}

}  // namespace hp::painting
