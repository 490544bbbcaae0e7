#version 460
// Clears the counter of changed pixels before the change decoders run.

layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;

layout(set = 0, binding = 0, std430) buffer OutputCount {
    uint count[];
} gOutputCount;

void main() {
    gOutputCount.count[0] = 0u;
}
