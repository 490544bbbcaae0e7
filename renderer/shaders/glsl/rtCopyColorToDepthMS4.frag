#version 450
// Colour to depth from a 4-sample colour target.
#define SAMPLE_COUNT 4
#include "rt_copy_ms.glsl"

void main() {
    copyColorToDepth();
}
