#version 450
// Colour to depth from a 8-sample colour target.
#define SAMPLE_COUNT 8
#include "rt_copy_ms.glsl"

void main() {
    copyColorToDepth();
}
