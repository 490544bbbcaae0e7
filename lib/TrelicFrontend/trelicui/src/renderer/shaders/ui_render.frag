#version 460
// The UI's pixels: the draw's texture times the vertex colour.

layout(set = 0, binding = 1) uniform sampler gSampler;
layout(set = 1, binding = 2) uniform texture2D gTexture;

layout(location = 0) in vec4 inColor;
layout(location = 1) in vec2 inTexcoord;
layout(location = 0) out vec4 result;

void main() {
    result = texture(sampler2D(gTexture, gSampler), inTexcoord) * inColor;
}
