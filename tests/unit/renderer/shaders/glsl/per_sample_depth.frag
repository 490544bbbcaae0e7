#version 450
// Writes depth (pixel × 4 + rank + 1) / 512 into each sample; exact in 32-bit float.
#include "per_sample_fill.glsl"

layout(location = 0) out vec4 outColor;

void main() {
    gl_FragDepth = float(pixelIndex() * 4u + sampleRank() + 1u) / 512.0;
    outColor = vec4(0.0);
}
