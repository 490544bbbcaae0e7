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
