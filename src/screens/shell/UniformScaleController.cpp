#include "screens/shell/UniformScaleController.h"

#include "platform/ui/Node.h"

namespace hp::screens {

UniformScaleController::UniformScaleController(ui::Node& node, float widthBase_, float heightBase_)
    : Component(node), heightBase(heightBase_), widthBase(widthBase_), _image(node.GetComponent<ui::Image>()) {
    if (ui::Image* image = _image.Get()) _designedRadius = image->Shape().CornerRadius;
}

void UniformScaleController::Update(float /*frameSeconds*/) {
    if (!_applied) Apply();
}

void UniformScaleController::Apply() {
    _applied = true;
    ui::Node& node = GetNode();
    const float width = node.Size().x;
    if (width <= 0 || widthBase <= 0 || heightBase <= 0) return;
    const float height = width / (widthBase / heightBase);
    node.SizeDelta = {0, height};
    node.AnchoredPosition.y = (height - heightBase) * 0.4f;
    // A sliced sprite's borders shrink as its pixels-per-unit multiplier (widthBase / width) grows; the
    // shape's corners are those borders here.
    if (ui::Image* image = _image.Get()) {
        ui::ImageShape shape = image->Shape();
        shape.CornerRadius = _designedRadius * width / widthBase;
        image->SetShape(shape);
    }
}

}  // namespace hp::screens
