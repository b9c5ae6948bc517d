#include "platform/ui/MeshGraphic.h"

namespace hp::ui {

void MeshGraphic::Populate(DrawContext& context) {
    if (!_mesh || !_material) return;
    context.AddMesh(*_mesh, *_material, DrawColor().a, MeshBounds(context));
}

}  // namespace hp::ui
