// MeshGraphic: a graphic that draws a mesh of its own with a material of its own, in hierarchy order
// between the canvas's quads — the painting's regions and numbers. Mesh positions are the node's local
// units measured from its rect's lower-left corner; the canvas supplies `hp_MatrixMVP`, sets the float
// `hp_Alpha` (the graphic's alpha × the canvas groups above) and clips the draw to the masks above.
// Subclasses (or the owner) set the mesh and material. Owned by its node; main thread only.
#pragma once

#include <memory>

#include "platform/gfx/Material.h"
#include "platform/gfx/Mesh.h"
#include "platform/ui/Graphic.h"

namespace hp::ui {

class MeshGraphic : public Graphic {
public:
    explicit MeshGraphic(Node& node) : Graphic(node) {}

    gfx::Mesh* GetMesh() const { return _mesh.get(); }
    void SetMesh(std::unique_ptr<gfx::Mesh> mesh) { _mesh = std::move(mesh); }
    gfx::Material* GetMaterial() const { return _material.get(); }
    void SetMaterial(std::unique_ptr<gfx::Material> material) { _material = std::move(material); }

    // Draws nothing until both a mesh and a material are set.
    void Populate(DrawContext& context) override;

protected:
    // Where the mesh may draw, local units (the origin at the pivot, as LocalRect); the node's rect unless
    // a subclass knows better.
    virtual Rect MeshBounds(const DrawContext& context) const { return context.LocalRect(); }

private:
    std::unique_ptr<gfx::Mesh> _mesh;
    std::unique_ptr<gfx::Material> _material;
};

}  // namespace hp::ui
