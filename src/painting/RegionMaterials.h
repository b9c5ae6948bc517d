// The painting screen's materials, built in code: the region material (group colours, or with `textured`
// the level's coloured picture) and the outline material, whose float "_ScaleFactor" (0..1) sharpens the
// magnified line drawing. Each call compiles its own shader, since a material belongs to one graphic and a
// shader to the GL context it was made in; a shader that does not compile is logged and gives nullopt.
// Main thread only, with the GL context current.
#pragma once

#include <optional>

#include "platform/gfx/Material.h"

namespace hp::painting {

// Properties the renderer sets: "_StencilTex", "_FilledTex", "_GridTex", "_RendererWidth",
// "_RendererHeight", "GridScale", "screenMin", "screenMax", "screenHeight"; the canvas sets "hp_Alpha".
std::optional<gfx::Material> MakeRegionMaterial(bool textured);

// The line drawing goes in "_MainTex".
std::optional<gfx::Material> MakeOutlineMaterial();

}  // namespace hp::painting
