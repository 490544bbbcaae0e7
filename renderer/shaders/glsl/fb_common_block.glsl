// The push block of the framebuffer decoders and encoders (FbCommonCB).
#ifndef FB_COMMON_BLOCK_GLSL
#define FB_COMMON_BLOCK_GLSL

layout(push_constant) uniform FbCommonCB {
    uvec2 offset;
    uvec2 resolution;
    uint fmt;
    uint siz;
    uint ditherPattern;
    uint ditherRandomSeed;
    uint usesHDR;
    uint reserved;
    vec2 sourceScale;
    vec2 sourceOffset;
} gConstants;

#endif
