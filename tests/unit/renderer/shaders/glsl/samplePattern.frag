#version 460
// Writes a colour that depends on the pixel and on one chosen sample into that sample
// alone, so that four draws give every sample of a four-sample target its own value.

layout(push_constant) uniform Pattern {
    uint sampleIndex;
} pattern;

layout(location = 0) in vec2 TEXCOORD0;
layout(location = 0) out vec4 result;

void main() {
    const uvec2 p = uvec2(TEXCOORD0 * 8.0); // the pixel of an 8 x 8 target
    const uint k = pattern.sampleIndex;
    result = vec4((p.x * 29u + k * 61u) % 256u, (p.y * 37u + k * 97u) % 256u, ((p.x + p.y) * 11u + k * 53u) % 256u,
                  (k * 71u + p.x * p.y) % 256u) / 255.0;
    gl_SampleMask[0] = 1 << k;
}
