#version 460
// The full-screen triangle: vertex i gets u = 2 for i = 2 and v = 2 for i = 1, so
// the three vertices cover the target with TEXCOORD0 running from 0 to 1 across it.
// Clip-space y is negated against the Direct3D form so that both back ends put
// TEXCOORD0 (0, 0) at the top left.

layout(location = 0) out vec2 TEXCOORD0;

void main() {
    const float u = gl_VertexIndex == 2 ? 2.0 : 0.0;
    const float v = gl_VertexIndex == 1 ? 2.0 : 0.0;
    TEXCOORD0 = vec2(u, v);
    gl_Position = vec4(2.0 * u - 1.0, -(1.0 - 2.0 * v), 1.0, 1.0);
}
