#version 300 es
// The number labels' mesh: canvas-space glyph quads in the number-vertex layout.
layout(location = 0) in vec3 pos;
layout(location = 2) in vec4 color;
layout(location = 3) in vec2 uv;
uniform mat4 hp_MatrixMVP;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = color;
    vUv = uv;
    gl_Position = hp_MatrixMVP * vec4(pos, 1.0);
}
