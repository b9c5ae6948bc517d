#version 300 es
// The region mesh: one quad per region, in renderer units (canvas units from the canvas's lower-left).
// Every attribute of a quad's four vertices is the same but the position, so the state goes flat.

layout(location = 0) in vec3 pos;            // z: 1 when filled or highlighted
layout(location = 1) in vec3 controlParam;   // filled, animating, highlighted
layout(location = 2) in vec4 apply;          // fill colour
layout(location = 3) in vec2 uv;             // 0..1 across the canvas
layout(location = 4) in vec2 stencil;        // the region's stencil green and blue
layout(location = 5) in vec2 center;         // fill circle centre, renderer units
layout(location = 6) in vec2 animationState; // squared radius in stencil pixels, alpha

uniform mat4 hp_MatrixMVP;

out vec2 vUv;
flat out vec3 vControl;
flat out vec4 vApply;
flat out vec2 vStencil;
flat out vec2 vCenter;
flat out vec2 vAnimation;

void main() {
    vUv = uv;
    vControl = controlParam;
    vApply = apply;
    vStencil = stencil;
    vCenter = center;
    vAnimation = animationState;
    // A region neither filled nor highlighted shows nothing, so its quad collapses onto one point outside
    // the view and costs no fragments.
    gl_Position = pos.z > 0.5 ? hp_MatrixMVP * vec4(pos.xy, 0.0, 1.0) : vec4(2.0, 2.0, 2.0, 1.0);
}
