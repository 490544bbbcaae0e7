#version 450
// Encodes a multisampled depth render target, sample 0 of each pixel, into the 16-bit
// RDRAM words of its depth buffer.
#include "fb_encode_depth.glsl"

layout(set = 1, binding = 0) uniform texture2DMS gInput;

float depthAtTexel(ivec2 texel) {
    return texelFetch(gInput, texel, 0).r;
}

ivec2 depthInputSize() {
    return textureSize(gInput);
}

void main() {
    uvec2 pixel = gl_GlobalInvocationID.xy;
    if (!insideResolution(pixel)) {
        return;
    }
    encodeDepthPixel(pixel);
}
