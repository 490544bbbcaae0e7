// What the encoders share: their push block, the output buffer of RDRAM words and the
// pixel walk.
#ifndef FB_ENCODE_GLSL
#define FB_ENCODE_GLSL

#extension GL_EXT_samplerless_texture_functions : require

#include "fb_common_block.glsl"
#include "pixel_conversions.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(set = 0, binding = 1, r32ui) uniform writeonly uimageBuffer gOutput;

bool insideResolution(uvec2 pixel) {
    return all(lessThan(pixel, gConstants.resolution));
}

// The native pixel that the thread encodes.
ivec2 nativePixel(uvec2 pixel) {
    return ivec2(gConstants.offset + pixel);
}

// The texel of the render target under a native pixel's centre, at the target's resolution.
ivec2 sourceTexel(ivec2 native) {
    return ivec2(floor(gConstants.sourceOffset + (vec2(native) + 0.5) * gConstants.sourceScale));
}

// The texel under the centre of the pixel that the thread encodes.
ivec2 sourcePixel(uvec2 pixel) {
    return sourceTexel(nativePixel(pixel));
}

uint outputIndex(uvec2 pixel) {
    return (gConstants.offset.y + pixel.y) * gConstants.resolution.x + gConstants.offset.x + pixel.x;
}

void writeWord(uvec2 pixel, uint word) {
    imageStore(gOutput, int(outputIndex(pixel)), uvec4(word));
}

#endif
