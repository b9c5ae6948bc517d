// Drawable: one thing a camera draws — a mesh, the material it is drawn with, where it goes (the model
// matrix) and, optionally, the rectangle of the target it may touch. It borrows the mesh and material; the
// caller keeps them alive until the render returns. Plain value; main thread only.
#pragma once

#include <optional>

#include "platform/gfx/Material.h"
#include "platform/gfx/Math.h"
#include "platform/gfx/Mesh.h"

namespace hp::gfx {

// Pixels of the target, counted from its lower-left corner.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct Drawable {
    Drawable() = default;
    // A constructor rather than aggregate braces, so that callers that need no scissor may leave it out.
    Drawable(const Mesh* mesh, const Material* material, Matrix4 model = Matrix4::Identity(),
             std::optional<PixelRect> scissor = std::nullopt)
        : mesh(mesh), material(material), model(model), scissor(scissor) {}

    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Matrix4 model = Matrix4::Identity();
    std::optional<PixelRect> scissor;  // none: the whole target
};

}  // namespace hp::gfx
