// Shader: a linked GLSL ES 3.00 program and the table of its active uniforms. Compile and link logs are
// always written to the engine log (as errors when the step fails), and a failure becomes an error with
// the log's text, never a crash. Shaders are shared by the materials that use them (std::shared_ptr).
// Main thread only, with the GL context current.
//
// Conventions of the engine's shaders: attributes at the VertexSlot locations (VertexLayout.h), and the
// uniform `mat4 hp_MatrixMVP`, which the camera sets per drawable.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace hp::gfx {

enum class UniformType { Float, Vec4, Mat4, Sampler2D, Other };

struct UniformInfo {
    int location = -1;
    UniformType type = UniformType::Other;
};

class Shader {
public:
    // `name` only labels the log lines.
    static Result<Shader> Create(std::string name, std::string_view vertexSource, std::string_view fragmentSource);

    Shader(Shader&& other) noexcept;
    Shader& operator=(Shader&& other) noexcept;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    ~Shader();

    // The active uniform of that name (arrays by their bare name), or null.
    const UniformInfo* FindUniform(std::string_view name) const;
    const std::string& Name() const { return _name; }
    unsigned int Program() const { return _program; }

private:
    Shader(std::string name, unsigned int program);

    std::string _name;
    unsigned int _program = 0;
    std::map<std::string, UniformInfo, std::less<>> _uniforms;
};

}  // namespace hp::gfx
