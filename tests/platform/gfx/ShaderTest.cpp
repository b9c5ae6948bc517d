#include "platform/gfx/Shader.h"

#include <gtest/gtest.h>

#include <string>

#include "GfxTestKit.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/Texture.h"
#include "support/GlTestContext.h"
#include "support/LogCapture.h"

namespace hp::gfx {
namespace {

class ShaderTest : public test::GlTest {};

TEST_F(ShaderTest, ACompileFailureIsAnErrorWithTheCompilerLogLogged) {
    constexpr std::string_view kBroken = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = undeclaredColour; }
)";
    test::LogCapture log;

    auto shader = Shader::Create("Broken", testkit::kFlatVertex, kBroken);

    ASSERT_FALSE(shader.Ok());
    const std::string error = shader.ErrorText();
    EXPECT_NE(error.find("shader Broken: fragment stage failed to compile"), std::string::npos) << error;
    EXPECT_NE(error.find("undeclaredColour"), std::string::npos) << "the compiler's own words: " << error;
    EXPECT_TRUE(log.Contains("error|shader Broken: fragment stage failed to compile")) << log.Joined();
    EXPECT_TRUE(log.Contains("undeclaredColour")) << log.Joined();
}

TEST_F(ShaderTest, ALinkFailureIsAnErrorWithTheLinkerLogLogged) {
    constexpr std::string_view kWantsAnInputNobodyWrites = R"(#version 300 es
precision mediump float;
in vec3 vMissing;
out vec4 fragColor;
void main() { fragColor = vec4(vMissing, 1.0); }
)";
    test::LogCapture log;

    auto shader = Shader::Create("Unlinked", testkit::kFlatVertex, kWantsAnInputNobodyWrites);

    ASSERT_FALSE(shader.Ok());
    const std::string error = shader.ErrorText();
    EXPECT_NE(error.find("shader Unlinked: link failed: "), std::string::npos) << error;
    EXPECT_GT(error.size(), std::string("shader Unlinked: link failed: ").size()) << "the linker log is included";
    EXPECT_TRUE(log.Contains("error|shader Unlinked: link failed")) << log.Joined();
}

TEST_F(ShaderTest, ActiveUniformsAreFoundByNameWithTheirKind) {
    constexpr std::string_view kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform float GridScale;
uniform vec4 screenMin;
uniform mat4 _Transform;
uniform float _Weights[3];
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, vec2(GridScale)) * screenMin * _Transform + vec4(_Weights[2]);
}
)";
    auto shader = Shader::Create("Uniforms", testkit::kFlatVertex, kFragment);
    ASSERT_TRUE(shader.Ok()) << shader.ErrorText();
    struct Case {
        const char* name;
        UniformType type;
    };
    for (const Case& c : {Case{"_MainTex", UniformType::Sampler2D}, Case{"GridScale", UniformType::Float},
                          Case{"screenMin", UniformType::Vec4}, Case{"_Transform", UniformType::Mat4},
                          Case{"_Weights", UniformType::Float}, Case{"hp_MatrixMVP", UniformType::Mat4}}) {
        const UniformInfo* uniform = shader->FindUniform(c.name);
        ASSERT_NE(uniform, nullptr) << c.name;
        EXPECT_EQ(uniform->type, c.type) << c.name;
        EXPECT_GE(uniform->location, 0) << c.name;
    }
    EXPECT_EQ(shader->FindUniform("screenMax"), nullptr);
}

// Properties live on the material whether or not its shader reads them, so that a shader swap keeps them.
TEST_F(ShaderTest, MaterialsKeepNamedPropertiesOfEveryKind) {
    Material material(testkit::MakeShader(testkit::kFlatVertex, testkit::kFlatFragment));
    Texture texture(1, 1);
    material.SetTexture("_StencilTex", &texture);
    material.SetFloat("_RendererWidth", 750);
    material.SetFloat("_RendererWidth", 1125);
    material.SetVector("_Color", {1, 0.5f, 0, 1});
    material.SetMatrix("_Unused", Matrix4::Translate({1, 2, 3}));

    EXPECT_EQ(material.GetTexture("_StencilTex"), &texture);
    EXPECT_EQ(material.GetTexture("_GridTex"), nullptr);
    EXPECT_EQ(material.GetFloat("_RendererWidth"), 1125.0f);
    EXPECT_EQ(material.GetFloat("GridScale"), std::nullopt);
    EXPECT_EQ(material.GetVector("_Color"), (Vector4{1, 0.5f, 0, 1}));
    EXPECT_EQ(material.GetMatrix("_Unused"), Matrix4::Translate({1, 2, 3}));
}

}  // namespace
}  // namespace hp::gfx
