#version 450
// Does nothing: the idle thread dispatches it to keep the GPU's clocks from dropping
// between frames.
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;

void main() {}
