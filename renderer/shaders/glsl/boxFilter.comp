#version 460
// Downsampling: each output texel is the average of a ResolutionScale block of input
// texels, the block shifted by Misalignment and every coordinate clamped to the input.
#extension GL_EXT_samplerless_texture_functions : require
#extension GL_EXT_scalar_block_layout : require

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(push_constant, scalar) uniform BoxFilterCB {
    ivec2 Resolution;
    ivec2 ResolutionScale;
    ivec2 Misalignment;
} gConstants;

layout(set = 0, binding = 1) uniform texture2D gInput;
layout(set = 0, binding = 2, rgba32f) uniform writeonly image2D gOutput;

void main() {
    const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
    // MENDED: dispatches are whole 8x8 groups; threads past the output size wrote outside it.
    if (any(greaterThanEqual(texel, imageSize(gOutput)))) {
        return; // threads of a partial group
    }
    const ivec2 scale = gConstants.ResolutionScale;
    const ivec2 last = gConstants.Resolution - ivec2(1);
    vec4 sum = vec4(0.0);
    for (int j = 0; j < scale.y; j++) {
        for (int i = 0; i < scale.x; i++) {
            const ivec2 source = clamp(texel * scale + ivec2(i, j) + gConstants.Misalignment, ivec2(0), last);
            sum += texelFetch(gInput, source, 0);
        }
    }
    imageStore(gOutput, texel, sum / float(scale.x * scale.y));
}
