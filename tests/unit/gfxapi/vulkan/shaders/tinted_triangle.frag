#version 450
// The pattern texel under the pixel plus the scaled tint and the draw's colour from
// push constants; the pipeline adds the result to what the target held.
layout(constant_id = 1) const float TINT_SCALE = 1.0;

layout(location = 0) flat in vec4 tint;
layout(location = 0) out vec4 colour;

layout(set = 0, binding = 0) uniform texture2D pattern;
layout(set = 0, binding = 1) uniform sampler patternSampler;

layout(push_constant) uniform Push {
    vec4 add;
} push;

void main() {
    const vec4 texel = texelFetch(sampler2D(pattern, patternSampler), ivec2(gl_FragCoord.xy), 0);
    colour = texel + tint * TINT_SCALE + push.add;
}
