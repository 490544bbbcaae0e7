#version 450
#extension GL_EXT_samplerless_texture_functions : require
#extension GL_GOOGLE_include_directive : require

#include "rspVertexTestZ.glsl"

layout(set = 1, binding = 2) uniform texture2DMS gBackgroundDepth;

float backgroundDepth(ivec2 texel) {
    // MENDED: out-of-range reads give 0, as a load outside a Direct3D texture does, not an undefined texel.
    if (any(lessThan(texel, ivec2(0))) || any(greaterThanEqual(texel, textureSize(gBackgroundDepth)))) {
        return 0.0;
    }
    return texelFetch(gBackgroundDepth, texel, 0).r;
}
