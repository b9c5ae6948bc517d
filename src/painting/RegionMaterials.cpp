/*
 * Builds alpha-blended materials from embedded shader sources through one shared helper. A failed
 * compile travels up as an empty optional, and the textured region variant differs from the plain
 * one by a single define.
 */
#include "painting/RegionMaterials.h"

#include <memory>
#include <string>

#include "platform/gfx/Shader.h"
#include "shaders/Shaders.h"

namespace hp::painting {

namespace {

// The define goes right after the #version line, which must stay first.
std::string WithDefine(std::string_view source, std::string_view define) {
    // The +1 keeps the line break with the first line: "#version 300 es" breaks at 15, so 16
    // characters precede the define. Without any break, npos + 1 wraps to 0 and the define leads.
    const std::size_t lineEnd = source.find('\n') + 1;
    std::string text(source.substr(0, lineEnd));
    text.append("#define ").append(define).append("\n").append(source.substr(lineEnd));
    return text;
}

std::optional<gfx::Material> MakeMaterial(const char* name, std::string_view vertex, std::string_view fragment) {
    auto shader = gfx::Shader::Create(name, vertex, fragment);
    if (!shader) return std::nullopt;
    gfx::Material material(std::make_shared<const gfx::Shader>(std::move(*shader)));
    material.SetBlendMode(gfx::BlendMode::Alpha);
    // Drawn outside a canvas (an off-screen capture), the material still shows at full strength.
    material.SetFloat("hp_Alpha", 1);
    return material;
}

}  // namespace

std::optional<gfx::Material> MakeRegionMaterial(bool textured) {
    const std::string_view fragment = shaders::Source("Region.frag");
    if (!textured) return MakeMaterial("region", shaders::Source("Region.vert"), fragment);
    // The temporary string lives until MakeMaterial returns, so its view stays valid throughout
    // the call.
    return MakeMaterial("region-textured", shaders::Source("Region.vert"), WithDefine(fragment, "HP_TEXTURED"));
}

std::optional<gfx::Material> MakeOutlineMaterial() {
    auto material = MakeMaterial("outline", shaders::Source("Outline.vert"), shaders::Source("Outline.frag"));
    if (material) material->SetFloat("_ScaleFactor", 0);
    return material;
}

}  // namespace hp::painting
