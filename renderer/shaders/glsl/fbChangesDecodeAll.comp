#version 450
// Decodes every pixel of emulated RAM and marks it changed.
#include "fb_changes_decode.glsl"

void main() {
    uvec2 pixel = gl_GlobalInvocationID.xy;
    if (!insideResolution(pixel)) {
        return;
    }
    writeChange(pixel, texelFetch(gNewInput, int(inputIndex(pixel))).r);
}
