#version 450
// Writes depth (pixel × 4 + rank + 1) / 512 into each sample; exact in 32-bit float.
// Values that differ between the samples of a pixel, in an order that changes from
// pixel to pixel, so that sample 0 is not always the smallest. The tests compute the
// same values on the CPU.
layout(push_constant) uniform FillBlock {
    uint width;
    uint samples;
} fill;

uint pixelIndex() {
    return uint(gl_FragCoord.y) * fill.width + uint(gl_FragCoord.x);
}

uint sampleRank() {
    return (uint(gl_SampleID) + uint(gl_FragCoord.x) + 2u * uint(gl_FragCoord.y)) % fill.samples;
}

layout(location = 0) out vec4 outColor;

void main() {
    gl_FragDepth = float(pixelIndex() * 4u + sampleRank() + 1u) / 512.0;
    outColor = vec4(0.0);
}
