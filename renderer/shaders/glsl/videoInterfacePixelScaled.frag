#version 460
// Video-interface output for whole-pixel scaling: each position is snapped towards the
// centre of its source texel, so that with linear filtering texels stay sharp and only
// the output pixels that straddle a texel edge blend.
#include "videoInterface.glsl"

vec2 sourcePosition(vec2 p) {
    const vec2 c = floor(p + 0.5);
    return clamp((p - c) / fwidth(p) + c, c - 0.5, c + 0.5);
}
