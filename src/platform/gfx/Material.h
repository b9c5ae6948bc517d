// Material: a shader and named properties — textures (each bound to its own unit), floats, vectors and
// matrices — plus the blend mode, applied together before a draw. Properties the shader does not declare
// are kept and ignored, so one property set can serve several shaders; a property whose kind differs
// from the shader's uniform of that name is a programmer error. The material shares its shader and
// borrows its textures: a texture must outlive every draw that uses it. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gfx/Math.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/Texture.h"

namespace hp::gfx {

// Opaque writes the shader's colour as it is, alpha included; Alpha blends it over the target by its alpha
// (and accumulates coverage in the target's alpha).
enum class BlendMode { Opaque, Alpha };

class Material {
public:
    explicit Material(std::shared_ptr<const Shader> shader);

    // A null texture leaves the unit empty (the shader samples black).
    void SetTexture(std::string_view name, const Texture* texture);
    void SetFloat(std::string_view name, float value);
    void SetVector(std::string_view name, Vector4 value);
    void SetMatrix(std::string_view name, const Matrix4& value);
    void SetBlendMode(BlendMode mode);

    // Null when never set.
    const Texture* GetTexture(std::string_view name) const;
    std::optional<float> GetFloat(std::string_view name) const;
    std::optional<Vector4> GetVector(std::string_view name) const;
    std::optional<Matrix4> GetMatrix(std::string_view name) const;
    BlendMode GetBlendMode() const { return _blendMode; }
    const Shader& GetShader() const { return *_shader; }
    const std::shared_ptr<const Shader>& SharedShader() const { return _shader; }

    // Uses the program, sets the blend state and every property the shader declares.
    void Apply() const;

private:
    void CheckKind(std::string_view name, UniformType kind) const;

    std::shared_ptr<const Shader> _shader;
    BlendMode _blendMode = BlendMode::Alpha;
    std::vector<std::pair<std::string, const Texture*>> _textures;  // unit = position
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, Vector4, std::less<>> _vectors;
    std::map<std::string, Matrix4, std::less<>> _matrices;
};

}  // namespace hp::gfx
