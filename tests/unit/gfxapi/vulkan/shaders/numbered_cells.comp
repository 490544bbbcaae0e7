#version 450
// Cell i becomes base + i × scale; base and scale come from one push-constant range.
layout(local_size_x = 4) in;

layout(set = 0, binding = 0) buffer Cells {
    uint values[];
} cells;

layout(push_constant) uniform Push {
    uint base;
    uint scale;
} push;

void main() {
    const uint i = gl_GlobalInvocationID.x;
    cells.values[i] = push.base + i * push.scale;
}
