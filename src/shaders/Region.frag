#version 300 es
// A region's pixels: the stencil decides which pixels of the quad are the region's, its state how they
// look — nothing, the highlight pattern, the fill, or the fill inside a growing circle. Built with
// HP_TEXTURED the fill is the level's coloured picture instead of the group colour.
precision highp float;
precision highp int;

uniform sampler2D _StencilTex;
uniform sampler2D _GridTex;
#ifdef HP_TEXTURED
uniform sampler2D _FilledTex;
#endif
uniform float _RendererWidth;
uniform float _RendererHeight;
uniform float GridScale;
uniform vec4 screenMin;  // the canvas's lower-left and upper-right corners in target pixels
uniform vec4 screenMax;
uniform float hp_Alpha;

in vec2 vUv;
flat in vec3 vControl;
flat in vec4 vApply;
flat in vec2 vStencil;
flat in vec2 vCenter;
flat in vec2 vAnimation;

out vec4 fragColor;

// Stencil channels are whole steps of 1/255; half a step tells them apart.
const float kHalfStep = 0.5 / 255.0;

vec4 Premultiplied(vec4 c) { return vec4(c.rgb * c.a, c.a); }

void main() {
    // Where the screen rectangle is known, every quad finds a pixel's canvas position from the pixel itself,
    // identically, so where two regions meet each pixel belongs to exactly one of them.
    vec2 span = screenMax.xy - screenMin.xy;
    vec2 uv = (span.x > 0.0 && span.y > 0.0) ? (gl_FragCoord.xy - screenMin.xy) / span : vUv;

    ivec2 stencilSize = textureSize(_StencilTex, 0);
    vec2 texels = vec2(stencilSize);

    // Sampled before any branch, where their derivatives are defined.
    vec4 pattern = texture(_GridTex, uv * GridScale);
#ifdef HP_TEXTURED
    vec4 fill = vec4(texture(_FilledTex, uv).rgb, 1.0);
#else
    vec4 fill = vec4(vApply.rgb, 1.0);
#endif
    vec2 rendererSize = vec2(_RendererWidth, _RendererHeight);
    float distance = length((uv - vCenter / rendererSize) * texels);
    float edge = max(fwidth(distance), 1e-3);

    ivec2 texel = clamp(ivec2(floor(uv * texels)), ivec2(0), stencilSize - 1);
    vec4 owner = texelFetch(_StencilTex, texel, 0);
    if (owner.a < kHalfStep || abs(owner.g - vStencil.x) > kHalfStep || abs(owner.b - vStencil.y) > kHalfStep)
        discard;

    vec4 before = vControl.z > 0.5 ? pattern : vec4(0.0);
    vec4 shown = before;
    if (vControl.x > 0.5) {
        float grown = 1.0;
        if (vControl.y > 0.5) {
            float radius = sqrt(max(vAnimation.x, 0.0));
            grown = clamp((radius - distance) / edge + 0.5, 0.0, 1.0) * vAnimation.y;
        }
        vec4 mixed = mix(Premultiplied(before), Premultiplied(fill), grown);
        shown = mixed.a > 0.0 ? vec4(mixed.rgb / mixed.a, mixed.a) : vec4(0.0);
    }
    if (shown.a <= 0.0) discard;
    fragColor = vec4(shown.rgb, shown.a * hp_Alpha);
}
