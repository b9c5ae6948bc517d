#version 300 es
// The number labels: glyphs kept as signed distance fields in the atlas's alpha (128 / 255 on the outline,
// higher inside), drawn in _Color at the vertex alpha and the graphic's hp_Alpha. The edge is blended over
// one screen pixel, measured by the field's own rate of change, so labels are as sharp magnified ten times
// as at their smallest.
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float hp_Alpha;
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    float field = texture(_MainTex, vUv).a;
    float pixel = max(fwidth(field), 1.0 / 1024.0);
    float coverage = clamp((field - 128.0 / 255.0) / pixel + 0.5, 0.0, 1.0);
    fragColor = vec4(_Color.rgb * vColor.rgb, _Color.a * vColor.a * hp_Alpha * coverage);
}
