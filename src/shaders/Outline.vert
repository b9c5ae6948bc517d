#version 300 es
// The outline image: one quad over the canvas.

layout(location = 0) in vec3 pos;
layout(location = 3) in vec2 uv;

uniform mat4 hp_MatrixMVP;

out vec2 vUv;

void main() {
    vUv = uv;
    gl_Position = hp_MatrixMVP * vec4(pos, 1.0);
}
