#version 300 es
// The outline: a 2048² anti-aliased line drawing. Magnified, its bilinear alpha ramps over several screen
// pixels and shows the texel grid, so as _ScaleFactor goes from 0 to 1 the alpha is sharpened around its
// half-way level to about one screen pixel, which leaves the lines smooth and clean however far one zooms.
precision highp float;

uniform sampler2D _MainTex;
uniform float _ScaleFactor;
uniform float hp_Alpha;

in vec2 vUv;

out vec4 fragColor;

void main() {
    vec4 line = texture(_MainTex, vUv);
    float width = max(fwidth(line.a), 1.0 / 255.0);
    float sharp = smoothstep(0.5 - width, 0.5 + width, line.a);
    float alpha = mix(line.a, sharp, clamp(_ScaleFactor, 0.0, 1.0));
    fragColor = vec4(line.rgb, alpha * hp_Alpha);
}
