#version 450
// Encodes a multisampled depth render target, sample 0 of each pixel, into the 16-bit
// RDRAM words of its depth buffer.
#include "fb_encode.glsl"

layout(set = 1, binding = 0) uniform texture2DMS gInput;

void main() {
    uvec2 pixel = gl_GlobalInvocationID.xy;
    if (!insideResolution(pixel)) {
        return;
    }
    float depth = texelFetch(gInput, sourcePixel(pixel), 0).r;
    writeWord(pixel, EndianSwapUINT16(FloatToDepth16(depth)));
}
