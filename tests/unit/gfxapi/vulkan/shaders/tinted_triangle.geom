#version 450
// Passes each triangle through unchanged, so a pipeline can have all three stages.
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

layout(location = 0) flat in vec4 tintIn[];
layout(location = 0) flat out vec4 tint;

void main() {
    for (int i = 0; i < 3; i++) {
        gl_Position = gl_in[i].gl_Position;
        tint = tintIn[i];
        EmitVertex();
    }
    EndPrimitive();
}
