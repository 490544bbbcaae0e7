// The dither-noise pass: per-pixel noise of the frame's strength (in 8-bit steps) that
// the pipeline adds to or takes off the target's colour. Each pass has its own seed, so
// an add pass followed by a subtract pass leaves zero-mean noise.
#include "raster_resources.glsl"

// The ubershader's vertex outputs, taken so the stages match; they only reach the
// alpha, which the pass's blend leaves out of the target.
layout(location = 0) in vec4 vertexColor;
layout(location = 1) in vec2 vertexTexcoord;
layout(location = 2) flat in vec4 vertexFlatColor;

layout(location = 0) out vec4 resultColor;

void main() {
    const float noise = rasterNoise(uvec2(gl_FragCoord.xy), DITHER_NOISE_SEED);
    resultColor = vec4(vec3(noise * gFrame.ditherNoiseStrength / 255.0), vertexColor.a * vertexTexcoord.x * vertexFlatColor.a);
}
