#version 450
// Encodes a colour render target into the RDRAM words of its framebuffer, dithered as
// the RDP would.
#include "fb_encode.glsl"

layout(set = 1, binding = 0) uniform texture2D gInput;

void main() {
    uvec2 pixel = gl_GlobalInvocationID.xy;
    if (!insideResolution(pixel)) {
        return;
    }
    ivec2 native = nativePixel(pixel);
    vec4 color = texelFetch(gInput, sourcePixel(pixel), 0);
    uint index = outputIndex(pixel);
    uint randomValue = initRand(gConstants.ditherRandomSeed, index);
    uint dither = DitherPatternValue(gConstants.ditherPattern, uvec2(native), randomValue);
    bool oddColumn = (native.x & 1) != 0;
    uint word = Float4ToUINT(color, gConstants.siz, gConstants.fmt, oddColumn, dither, gConstants.usesHDR != 0u);
    writeWord(pixel, EndianSwapUINT(word, gConstants.siz));
}
