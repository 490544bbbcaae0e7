// What the two change-drawing pixel shaders share: the decoded change textures and
// the texel of the fragment, with the unchanged pixels discarded.
#ifndef FB_CHANGES_DRAW_GLSL
#define FB_CHANGES_DRAW_GLSL

#extension GL_EXT_samplerless_texture_functions : require

layout(push_constant) uniform FbChangesDrawCommonCB {
    uvec2 Resolution;
} gConstants;

layout(set = 0, binding = 1) uniform texture2D gColor;
layout(set = 0, binding = 2) uniform texture2D gDepth;
layout(set = 0, binding = 3) uniform utexture2D gBoolean;

layout(location = 0) in vec2 TEXCOORD0;

// The changed texel under the fragment; discards the fragment when it did not change.
ivec2 changedTexel() {
    ivec2 texel = ivec2(TEXCOORD0 * vec2(gConstants.Resolution));
    if (texelFetch(gBoolean, texel, 0).r == 0u) {
        discard;
    }
    return texel;
}

#endif
