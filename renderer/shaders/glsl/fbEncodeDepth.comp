#version 450
// Encodes a depth render target into the 16-bit RDRAM words of its depth buffer.
#include "fb_encode.glsl"

layout(set = 1, binding = 0) uniform texture2D gInput;

void main() {
    uvec2 pixel = gl_GlobalInvocationID.xy;
    if (!insideResolution(pixel)) {
        return;
    }
    float depth = texelFetch(gInput, sourcePixel(pixel), 0).r;
    writeWord(pixel, EndianSwapUINT16(FloatToDepth16(depth)));
}
