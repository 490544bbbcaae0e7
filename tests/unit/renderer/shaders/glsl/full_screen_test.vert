#version 450
// The full-screen triangle the renderer's pixel shaders are drawn with: texture
// coordinate (0, 0) at the target's top-left corner, (1, 1) at its bottom-right.
layout(location = 0) out vec2 TEXCOORD0;

void main() {
    vec2 uv = vec2(gl_VertexIndex == 2 ? 2.0 : 0.0, gl_VertexIndex == 1 ? 2.0 : 0.0);
    TEXCOORD0 = uv;
    gl_Position = vec4(2.0 * uv.x - 1.0, 2.0 * uv.y - 1.0, 1.0, 1.0);
}
