#version 450
// Depth to colour from a 8-sample depth target.
#define SAMPLE_COUNT 8
#include "rt_copy_ms.glsl"

void main() {
    copyDepthToColor();
}
