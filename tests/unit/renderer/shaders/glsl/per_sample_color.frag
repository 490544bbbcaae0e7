#version 450
// Writes a colour of whole 8-bit steps into each sample.
#include "per_sample_fill.glsl"

layout(location = 0) out vec4 outColor;

void main() {
    uint p = pixelIndex();
    uint r = sampleRank();
    outColor = vec4(float((p * 37u + r * 71u) & 255u), float((p * 11u + r * 53u + 9u) & 255u),
                    float((p * 5u + r * 97u + 3u) & 255u), float((r * 85u) & 255u)) / 255.0;
}
