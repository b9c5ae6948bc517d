#include "platform/ui/detail/UiShader.h"

#include <string_view>

namespace hp::ui::detail {

namespace {

constexpr std::string_view kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 pos;
layout(location = 2) in vec4 color;
layout(location = 3) in vec2 uv;
layout(location = 4) in vec4 local;
layout(location = 5) in vec4 shape;
layout(location = 6) in vec4 fill;
layout(location = 1) in vec4 clip;
uniform mat4 hp_MatrixMVP;
out vec4 vColor;
out vec2 vUv;
out vec4 vLocal;
out vec4 vShape;
out vec4 vFill;
out vec4 vClip;
out vec2 vCanvas;
void main() {
    vColor = color;
    vUv = uv;
    vLocal = local;
    vShape = shape;
    vFill = fill;
    vClip = clip;
    vCanvas = pos;
    gl_Position = hp_MatrixMVP * vec4(pos, 0.0, 1.0);
}
)";

// Distances are in the node's local units; fwidth turns one screen pixel into those units, so edges stay
// one pixel soft at any scale.
constexpr std::string_view kFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D _MainTex;
in vec4 vColor;
in vec2 vUv;
in vec4 vLocal;
in vec4 vShape;
in vec4 vFill;
in vec4 vClip;
in vec2 vCanvas;
out vec4 fragColor;

const float kTurn = 6.28318530718;

float RoundedBox(vec2 p, vec2 halfSize, float radius) {
    radius = min(radius, min(halfSize.x, halfSize.y));
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

void main() {
    if (vCanvas.x < vClip.x || vCanvas.y < vClip.y || vCanvas.x > vClip.z || vCanvas.y > vClip.w) discard;
    vec4 color = vColor;
    if (vFill.w > 0.5) color *= texture(_MainTex, vUv);
    float coverage = 1.0;
    int kind = int(vShape.x + 0.5);
    if (kind != 0) {
        float d = RoundedBox(vLocal.xy, vLocal.zw, vShape.y);
        if (kind == 2) d = abs(d + vShape.z * 0.5) - vShape.z * 0.5;
        float pixel = max(fwidth(d), 1e-4);
        float soft = max(vShape.w, pixel);
        coverage = clamp(0.5 - d / soft, 0.0, 1.0);
        if (vShape.w > pixel) coverage = smoothstep(0.0, 1.0, coverage);
    }
    if (vFill.x < 1.5) {
        float turned = mod((atan(vLocal.y, vLocal.x) - vFill.y) * vFill.z, kTurn);
        float limit = vFill.x * kTurn;
        float radius = length(vLocal.xy);
        float pixel = max(fwidth(radius), 1e-4);
        coverage *= clamp((limit - turned) * radius / pixel + 0.5, 0.0, 1.0);
    }
    fragColor = vec4(color.rgb, color.a * coverage);
}
)";

}  // namespace

Result<gfx::Shader> CreateUiShader() { return gfx::Shader::Create("ui", kVertexShader, kFragmentShader); }

}  // namespace hp::ui::detail
