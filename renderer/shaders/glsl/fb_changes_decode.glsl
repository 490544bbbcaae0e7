// What the two change decoders share: their resources and the decoding of one word
// into the change textures.
#ifndef FB_CHANGES_DECODE_GLSL
#define FB_CHANGES_DECODE_GLSL

#include "fb_common_block.glsl"
#include "pixel_conversions.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(set = 0, binding = 1) uniform usamplerBuffer gNewInput;
layout(set = 0, binding = 2) uniform usamplerBuffer gCurInput;
layout(set = 0, binding = 3) buffer OutputCount {
    uint gOutputCount[];
};

// The change textures take any format of their kind: a colour target's, R32_FLOAT for
// depth, R8_UINT for the mask.
layout(set = 1, binding = 0) uniform writeonly image2D gOutputChangeColor;
layout(set = 1, binding = 1) uniform writeonly image2D gOutputChangeDepth;
layout(set = 1, binding = 2) uniform writeonly uimage2D gOutputChangeBoolean;

bool insideResolution(uvec2 pixel) {
    return all(lessThan(pixel, gConstants.resolution));
}

uint inputIndex(uvec2 pixel) {
    return pixel.y * gConstants.resolution.x + pixel.x;
}

void writeChange(uvec2 pixel, uint word) {
    ivec2 target = ivec2(gConstants.offset + pixel);
    uint i = EndianSwapUINT(word, gConstants.siz);
    if (gConstants.fmt == 5u) {
        imageStore(gOutputChangeDepth, target, vec4(Depth16ToFloat(i)));
    } else {
        imageStore(gOutputChangeColor, target, UINTToFloat4(i, gConstants.siz, gConstants.fmt));
    }
    imageStore(gOutputChangeBoolean, target, uvec4(1u));
}

#endif
