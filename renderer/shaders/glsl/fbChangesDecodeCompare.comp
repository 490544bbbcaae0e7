#version 450
// Decodes the pixels of emulated RAM that differ from the previous upload, marks them
// in the mask and counts them.
#include "fb_changes_decode.glsl"

void main() {
    uvec2 pixel = gl_GlobalInvocationID.xy;
    if (!insideResolution(pixel)) {
        return;
    }
    uint index = inputIndex(pixel);
    uint word = texelFetch(gNewInput, int(index)).r;
    if (word != texelFetch(gCurInput, int(index)).r) {
        writeChange(pixel, word);
        atomicAdd(gOutputCount[0], 1u);
    } else {
        imageStore(gOutputChangeBoolean, ivec2(gConstants.offset + pixel), uvec4(0u));
    }
}
