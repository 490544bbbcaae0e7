#version 450
// Depth to colour from a 2-sample depth target.
#define SAMPLE_COUNT 2
#include "rt_copy_ms.glsl"

void main() {
    copyDepthToColor();
}
