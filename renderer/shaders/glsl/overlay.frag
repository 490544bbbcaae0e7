#version 460
// The developer overlay's pixels: vertex colour times the font or image texture.

layout(set = 0, binding = 0) uniform texture2D gTexture;
layout(set = 0, binding = 1) uniform sampler gSampler;

layout(location = 0) in vec4 inColor;
layout(location = 1) in vec2 inTexcoord;
layout(location = 0) out vec4 result;

void main() {
    result = inColor * texture(sampler2D(gTexture, gSampler), inTexcoord);
}
