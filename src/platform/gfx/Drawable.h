// Drawable: one thing a camera draws — a mesh, the material it is drawn with, and where it goes (the model
// matrix). It borrows all of them; the caller keeps them alive until the render returns.
#pragma once

#include "platform/gfx/Material.h"
#include "platform/gfx/Math.h"
#include "platform/gfx/Mesh.h"

namespace hp::gfx {

struct Drawable {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Matrix4 model = Matrix4::Identity();
};

}  // namespace hp::gfx
