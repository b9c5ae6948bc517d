#include "platform/ui/Graphic.h"

#include "platform/ui/Node.h"

namespace hp::ui {

bool Graphic::HitTest(gfx::Vector2 local) const { return GetNode().LocalRect().Contains(local); }

}  // namespace hp::ui
