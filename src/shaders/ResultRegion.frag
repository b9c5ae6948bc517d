#version 300 es
// The regions of a saved picture (thumbnail or finished picture), drawn with Region.vert: a filled
// region's own pixels in its group colour, or with _sampleFilled in the level's coloured picture. Unfilled
// regions stay clear, highlights included, and a running fill shows complete, since a saved picture shows
// what has been painted rather than the moment of the capture.
precision highp float;

uniform sampler2D _StencilTex;
uniform sampler2D _FilledTex;
uniform float _sampleFilled;

in vec2 vUv;
flat in vec3 vControl;
flat in vec4 vApply;
flat in vec2 vStencil;

out vec4 fragColor;

// Stencil channels are whole steps of 1/255; half a step tells them apart.
const float kHalfStep = 0.5 / 255.0;

void main() {
    // Sampled before any branch, where its derivatives are defined.
    vec3 picture = texture(_FilledTex, vUv).rgb;
    if (vControl.x < 0.5) discard;

    ivec2 stencilSize = textureSize(_StencilTex, 0);
    ivec2 texel = clamp(ivec2(floor(vUv * vec2(stencilSize))), ivec2(0), stencilSize - 1);
    vec4 owner = texelFetch(_StencilTex, texel, 0);
    if (owner.a < kHalfStep || abs(owner.g - vStencil.x) > kHalfStep || abs(owner.b - vStencil.y) > kHalfStep)
        discard;

    fragColor = vec4(_sampleFilled > 0.5 ? picture : vApply.rgb, 1.0);
}
