#include "platform/gfx/Shader.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/gfx/GlCheck.h"
#include "platform/log/Log.h"

namespace hp::gfx {

namespace {

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, text.data());
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
    return text;
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, text.data());
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
    return text;
}

// Compiles one stage; 0 on failure with the reason in `error`. The log is written whenever there is one.
GLuint CompileStage(const std::string& shaderName, GLenum stage, std::string_view source, std::string& error) {
    const char* stageName = stage == GL_VERTEX_SHADER ? "vertex" : "fragment";
    GLuint shader = glCreateShader(stage);
    const char* text = source.data();
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    std::string infoLog = ShaderLog(shader);
    if (compiled != GL_TRUE) {
        error = "shader " + shaderName + ": " + stageName + " stage failed to compile: " + infoLog;
        log::Error("{}", error);
        glDeleteShader(shader);
        return 0;
    }
    if (!infoLog.empty()) log::Info("shader {}: {} stage compile log: {}", shaderName, stageName, infoLog);
    return shader;
}

UniformType TypeOf(GLenum type) {
    switch (type) {
        case GL_FLOAT: return UniformType::Float;
        case GL_FLOAT_VEC4: return UniformType::Vec4;
        case GL_FLOAT_MAT4: return UniformType::Mat4;
        case GL_SAMPLER_2D: return UniformType::Sampler2D;
        default: return UniformType::Other;
    }
}

}  // namespace

Result<Shader> Shader::Create(std::string name, std::string_view vertexSource, std::string_view fragmentSource) {
    std::string reason;
    auto fail = [&] { return Error{reason}; };
    GLuint vertex = CompileStage(name, GL_VERTEX_SHADER, vertexSource, reason);
    if (vertex == 0) return fail();
    GLuint fragment = CompileStage(name, GL_FRAGMENT_SHADER, fragmentSource, reason);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return fail();
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // The program keeps what it needs; the stages are deleted once detached.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    std::string infoLog = ProgramLog(program);
    if (linked != GL_TRUE) {
        reason = "shader " + name + ": link failed: " + infoLog;
        log::Error("{}", reason);
        glDeleteProgram(program);
        return fail();
    }
    if (!infoLog.empty()) log::Info("shader {}: link log: {}", name, infoLog);
    HP_GL_CHECK();
    return Shader(std::move(name), program);
}

Shader::Shader(std::string name, unsigned int program) : _name(std::move(name)), _program(program) {
    GLint count = 0;
    GLint maxLength = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    std::vector<char> buffer(static_cast<std::size_t>(std::max(maxLength, 1)));
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), maxLength, &length, &size, &type, buffer.data());
        std::string uniform(buffer.data(), static_cast<std::size_t>(length));
        GLint location = glGetUniformLocation(program, uniform.c_str());
        if (uniform.ends_with("[0]")) uniform.resize(uniform.size() - 3);
        // Uniforms of blocks have no location and are not set one by one.
        if (location >= 0) _uniforms[uniform] = {location, TypeOf(type)};
    }
    HP_GL_CHECK();
}

Shader::Shader(Shader&& other) noexcept
    : _name(std::move(other._name)),
      _program(std::exchange(other._program, 0)),
      _uniforms(std::move(other._uniforms)) {}

Shader& Shader::operator=(Shader&& other) noexcept {
    if (this != &other) {
        if (_program != 0) glDeleteProgram(_program);
        _name = std::move(other._name);
        _program = std::exchange(other._program, 0);
        _uniforms = std::move(other._uniforms);
    }
    return *this;
}

Shader::~Shader() {
    if (_program != 0) glDeleteProgram(_program);
}

const UniformInfo* Shader::FindUniform(std::string_view name) const {
    auto found = _uniforms.find(name);
    return found == _uniforms.end() ? nullptr : &found->second;
}

}  // namespace hp::gfx
