#version 460
// Keeps the GPU's clocks up while the renderer idles: it does nothing.

layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;

void main() {}
