// The multisampled copies between colour and depth render targets, for the sample
// count SAMPLE_COUNT that the including shader fixes. Both keep the smallest depth of
// the pixel's samples, the one nearest the camera.
#ifndef RT_COPY_MS_GLSL
#define RT_COPY_MS_GLSL

#include "rt_copy.glsl"

layout(set = 0, binding = 1) uniform texture2DMS gInput;

layout(location = 0) out vec4 outColor;

void copyDepthToColor() {
    ivec2 texel = fragmentPixel();
    float depth = texelFetch(gInput, texel, 0).r;
    for (int s = 1; s < SAMPLE_COUNT; s++) {
        depth = min(depth, texelFetch(gInput, texel, s).r);
    }
    outColor = depthToColor(depth);
}

void copyColorToDepth() {
    ivec2 texel = fragmentPixel();
    float depth = colorToDepth(texelFetch(gInput, texel, 0));
    for (int s = 1; s < SAMPLE_COUNT; s++) {
        depth = min(depth, colorToDepth(texelFetch(gInput, texel, s)));
    }
    gl_FragDepth = depth;
    outColor = vec4(0.0);
}

#endif
