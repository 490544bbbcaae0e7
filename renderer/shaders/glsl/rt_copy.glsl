// What the copies between colour and depth render targets share: their push block and
// the two conversions through the 16-bit word that emulated RAM would hold.
#ifndef RT_COPY_GLSL
#define RT_COPY_GLSL

#extension GL_EXT_samplerless_texture_functions : require

#include "pixel_conversions.glsl"

layout(push_constant) uniform RenderTargetCopyCB {
    uint usesHDR;
} gConstants;

// The full-screen vertex shader's texture coordinate. The copies address the input by
// the fragment's position (the viewport may be any rectangle of the target), but they
// read the coordinate so that the two stages' interfaces match: an output the pixel
// stage drops draws a validation warning on every pipeline made with it.
layout(location = 0) in vec2 TEXCOORD0;

// The pixel under the fragment. The full-screen triangle never gives a NaN coordinate.
ivec2 fragmentPixel() {
    return isnan(TEXCOORD0.x) ? ivec2(-1) : ivec2(gl_FragCoord.xy);
}

// The colour an emulated-RAM read of the depth's 16-bit word gives. No clamp: the
// depth target holds [0, 1] already.
vec4 depthToColor(float depth) {
    return RGBA16ToFloat4(DepthValueToDepth16(uint(roundEven(depth * DEPTH_VALUE_MAX))));
}

// The depth whose 16-bit word is the colour's 16-bit RGBA word.
float colorToDepth(vec4 color) {
    return Depth16ToFloat(Float4ToRGBA16(color, DitherNone, gConstants.usesHDR != 0u));
}

#endif
