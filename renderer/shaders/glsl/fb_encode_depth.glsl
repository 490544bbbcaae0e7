// The depth encoders' pixel: the 16-bit word of the depth under a native pixel, with
// the top two bits of its surface's delta z code in the word's two low bits, as the RDP
// writes them (the other two go to RDRAM's hidden bits, which emulated RAM has not).
// The including shader defines depthAtTexel and depthInputSize for its input.
#ifndef FB_ENCODE_DEPTH_GLSL
#define FB_ENCODE_DEPTH_GLSL

#include "depth_delta.glsl"
#include "fb_encode.glsl"

float depthAtTexel(ivec2 texel);
ivec2 depthInputSize();

// Whether a native pixel's texel lies in the picture: the target holds it centred, with
// sourceOffset texels of margin on each side (where one scale is larger than the other).
bool insidePicture(ivec2 native) {
    const ivec2 texel = sourceTexel(native);
    const ivec2 margin = ivec2(gConstants.sourceOffset);
    return all(greaterThanEqual(native, ivec2(0))) && all(greaterThanEqual(texel, margin)) &&
           all(lessThan(texel, depthInputSize() - margin));
}

// The depth under the native pixel one step along from `native`, or one step back where
// that leaves the picture: the slope reads the same either way.
float depthAlong(ivec2 native, ivec2 step) {
    const ivec2 neighbour = insidePicture(native + step) ? native + step : native - step;
    return depthAtTexel(clamp(sourceTexel(neighbour), ivec2(0), depthInputSize() - 1));
}

void encodeDepthPixel(uvec2 pixel) {
    const ivec2 native = nativePixel(pixel);
    const float depth = depthAtTexel(sourcePixel(pixel));
    const ivec2 x = ivec2(1, 0);
    const ivec2 y = ivec2(0, 1);
    const float deltaZ = StoredDeltaZ(depth, vec2(depthAlong(native, -x), depthAlong(native, -y)),
                                      vec2(depthAlong(native, x), depthAlong(native, y)), vec2(1.0));
    // MENDED: the delta z bits were written 0; the game reads the RDP's there.
    writeWord(pixel, EndianSwapUINT16(FloatToDepth16(depth) | (DeltaZCode(deltaZ) >> 2)));
}

#endif
