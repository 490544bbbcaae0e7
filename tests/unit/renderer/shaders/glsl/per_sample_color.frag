#version 450
// Writes a colour of whole 8-bit steps into each sample.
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
    uint p = pixelIndex();
    uint r = sampleRank();
    outColor = vec4(float((p * 37u + r * 71u) & 255u), float((p * 11u + r * 53u + 9u) & 255u),
                    float((p * 5u + r * 97u + 3u) & 255u), float((r * 85u) & 255u)) / 255.0;
}
