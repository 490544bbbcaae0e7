#version 450
// Depth to colour from a 4-sample depth target.
#define SAMPLE_COUNT 4
#include "rt_copy_ms.glsl"

void main() {
    copyDepthToColor();
}
