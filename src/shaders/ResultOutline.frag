#version 300 es
// The line drawing over a saved picture, drawn with Outline.vert. The saved picture is smaller than the
// 2048² outline, so four bilinear taps a quarter of a target pixel apart average the texels under each
// pixel and keep thin lines whole. With _UseFilledTexture the lines take the colours of the level's
// coloured picture (coloured line art) instead of their own.
precision highp float;

uniform sampler2D _MainTex;
uniform sampler2D _FilledTex;
uniform float _UseFilledTexture;

in vec2 vUv;

out vec4 fragColor;

void main() {
    vec2 quarter = fwidth(vUv) * 0.25;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 4; ++i) {
        vec2 offset = vec2(i % 2 == 0 ? -quarter.x : quarter.x, i < 2 ? -quarter.y : quarter.y);
        vec4 tap = texture(_MainTex, vUv + offset);
        sum += vec4(tap.rgb * tap.a, tap.a);  // premultiplied, so clear texels lend no colour
    }
    float alpha = sum.a * 0.25;
    vec3 line = sum.a > 0.0 ? sum.rgb / sum.a : vec3(0.0);
    vec3 picture = texture(_FilledTex, vUv).rgb;
    fragColor = vec4(_UseFilledTexture > 0.5 ? picture : line, alpha);
}
