#version 450
// Per-vertex position and depth from input slot 0, a per-instance tint from slot 1,
// and a shift of the whole triangle from the shared push-constant range.
layout(location = 0) in vec2 position;
layout(location = 1) in float depth;
layout(location = 2) in vec4 instanceTint;

layout(push_constant) uniform Push {
    layout(offset = 16) vec2 shift;
} push;

layout(location = 0) flat out vec4 tint;

void main() {
    gl_Position = vec4(position + push.shift, depth, 1.0);
    tint = instanceTint;
}
