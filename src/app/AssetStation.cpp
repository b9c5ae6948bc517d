#include "app/AssetStation.h"

#include <string_view>

#include "platform/Assert.h"
#include "platform/gfx/Blit.h"

namespace hp::app {

namespace {

constexpr std::string_view kInverterFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec4 colour = texture(_MainTex, vUv);
    fragColor = vec4(vec3(1.0) - colour.rgb, colour.a);
}
)";

}  // namespace

AssetStation::AssetStation() {
    HP_ASSERT(_instance == nullptr, "only one AssetStation may exist; destroy the old one before making another");
    if (auto shader = gfx::Shader::Create("AssetStation/Inverter", gfx::kBlitVertexShader, kInverterFragment))
        _inverter = std::make_shared<const gfx::Shader>(std::move(*shader));
    _instance = this;
}

AssetStation::~AssetStation() { _instance = nullptr; }

}  // namespace hp::app
