#version 460
// The developer overlay's vertices: positions in window pixels, mapped to clip space
// by the push-constant scale and translation.
#extension GL_EXT_scalar_block_layout : require

layout(push_constant, scalar) uniform OverlayCB {
    vec2 scale;
    vec2 translate;
} gConstants;

layout(location = 0) in vec2 POSITION;
layout(location = 1) in vec2 TEXCOORD;
layout(location = 2) in vec4 COLOR;

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec2 outTexcoord;

void main() {
    outColor = COLOR;
    outTexcoord = TEXCOORD;
    gl_Position = vec4(POSITION * gConstants.scale + gConstants.translate, 0.0, 1.0);
}
