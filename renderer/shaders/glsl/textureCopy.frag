#version 460
// Copies the texel at TEXCOORD0 x uvScale + uvScroll (truncated to integers).
#extension GL_EXT_samplerless_texture_functions : require
#extension GL_EXT_scalar_block_layout : require

layout(push_constant, scalar) uniform TextureCopyCB {
    vec2 uvScroll;
    vec2 uvScale;
} gConstants;

layout(set = 0, binding = 1) uniform texture2D gInput;

layout(location = 0) in vec2 TEXCOORD0;
layout(location = 0) out vec4 result;

void main() {
    const ivec2 texel = ivec2(TEXCOORD0 * gConstants.uvScale + gConstants.uvScroll);
    result = texelFetch(gInput, texel, 0);
}
