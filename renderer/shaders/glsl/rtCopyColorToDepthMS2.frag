#version 450
// Colour to depth from a 2-sample colour target.
#define SAMPLE_COUNT 2
#include "rt_copy_ms.glsl"

void main() {
    copyColorToDepth();
}
