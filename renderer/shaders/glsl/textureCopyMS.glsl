// Resolves a multisampled texture with SAMPLE_COUNT samples (defined by the including
// shader): the texel at TEXCOORD0 x uvScale + uvScroll is the average of its samples.
#extension GL_EXT_samplerless_texture_functions : require
#extension GL_EXT_scalar_block_layout : require

layout(push_constant, scalar) uniform TextureCopyCB {
    vec2 uvScroll;
    vec2 uvScale;
} gConstants;

layout(set = 0, binding = 1) uniform texture2DMS gInput;

layout(location = 0) in vec2 TEXCOORD0;
layout(location = 0) out vec4 result;

void main() {
    const ivec2 texel = ivec2(TEXCOORD0 * gConstants.uvScale + gConstants.uvScroll);
    vec4 sum = vec4(0.0);
    for (int s = 0; s < SAMPLE_COUNT; s++) {
        sum += texelFetch(gInput, texel, s) * (1.0 / float(SAMPLE_COUNT));
    }
    result = sum;
}
