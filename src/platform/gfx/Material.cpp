#include "platform/gfx/Material.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "platform/Assert.h"
#include "platform/gfx/ContentChanges.h"
#include "platform/gfx/GlCheck.h"

namespace hp::gfx {

namespace {

// The minimum number of fragment texture units every GLES 3.0 device supports.
constexpr int kMaxTextureUnits = 16;

template <typename Map>
auto Lookup(const Map& map, std::string_view name) -> std::optional<typename Map::mapped_type> {
    auto found = map.find(name);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

template <typename Map, typename Value>
void Store(Map& map, std::string_view name, const Value& value) {
    auto found = map.find(name);
    if (found == map.end()) {
        map.emplace(std::string(name), value);
    } else if (found->second != value) {
        found->second = value;
    } else {
        return;
    }
    NoteContentChange();
}

}  // namespace

Material::Material(std::shared_ptr<const Shader> shader) : _shader(std::move(shader)) {
    HP_ASSERT(_shader != nullptr, "a material needs a shader; check that Shader::Create succeeded");
}

void Material::CheckKind(std::string_view name, UniformType kind) const {
    const UniformInfo* uniform = _shader->FindUniform(name);
    HP_ASSERT(uniform == nullptr || uniform->type == kind,
              "the property's kind (texture, float, vector, matrix) must match the shader's uniform of that name");
}

void Material::SetTexture(std::string_view name, const Texture* texture) {
    CheckKind(name, UniformType::Sampler2D);
    auto found = std::find_if(_textures.begin(), _textures.end(), [&](const auto& t) { return t.first == name; });
    if (found != _textures.end()) {
        if (found->second != texture) NoteContentChange();
        found->second = texture;
        return;
    }
    HP_ASSERT(static_cast<int>(_textures.size()) < kMaxTextureUnits, "a material binds at most 16 textures");
    _textures.emplace_back(std::string(name), texture);
    NoteContentChange();
}

void Material::SetBlendMode(BlendMode mode) {
    if (mode != _blendMode) NoteContentChange();
    _blendMode = mode;
}

void Material::SetFloat(std::string_view name, float value) {
    CheckKind(name, UniformType::Float);
    Store(_floats, name, value);
}

void Material::SetVector(std::string_view name, Vector4 value) {
    CheckKind(name, UniformType::Vec4);
    Store(_vectors, name, value);
}

void Material::SetMatrix(std::string_view name, const Matrix4& value) {
    CheckKind(name, UniformType::Mat4);
    Store(_matrices, name, value);
}

const Texture* Material::GetTexture(std::string_view name) const {
    auto found = std::find_if(_textures.begin(), _textures.end(), [&](const auto& t) { return t.first == name; });
    return found == _textures.end() ? nullptr : found->second;
}

std::optional<float> Material::GetFloat(std::string_view name) const { return Lookup(_floats, name); }
std::optional<Vector4> Material::GetVector(std::string_view name) const { return Lookup(_vectors, name); }
std::optional<Matrix4> Material::GetMatrix(std::string_view name) const { return Lookup(_matrices, name); }

void Material::Apply() const {
    glUseProgram(_shader->Program());
    if (_blendMode == BlendMode::Alpha) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    for (std::size_t unit = 0; unit < _textures.size(); ++unit) {
        const auto& [name, texture] = _textures[unit];
        const UniformInfo* uniform = _shader->FindUniform(name);
        if (!uniform) continue;
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, texture ? texture->Name() : 0);
        glUniform1i(uniform->location, static_cast<GLint>(unit));
    }
    glActiveTexture(GL_TEXTURE0);
    for (const auto& [name, value] : _floats)
        if (const UniformInfo* uniform = _shader->FindUniform(name)) glUniform1f(uniform->location, value);
    for (const auto& [name, value] : _vectors)
        if (const UniformInfo* uniform = _shader->FindUniform(name))
            glUniform4f(uniform->location, value.x, value.y, value.z, value.w);
    for (const auto& [name, value] : _matrices)
        if (const UniformInfo* uniform = _shader->FindUniform(name))
            glUniformMatrix4fv(uniform->location, 1, GL_FALSE, value.m.data());
    HP_GL_CHECK();
}

}  // namespace hp::gfx
