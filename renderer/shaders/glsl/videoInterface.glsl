// The video-interface output pass: scales the frame's video area of the source to the
// output, with gamma and the divot filter. The including shader defines
// sourcePosition(p), which may move p (in source texels) before it is sampled.
#extension GL_EXT_scalar_block_layout : require

layout(push_constant, scalar) uniform VideoInterfaceCB {
    vec2 videoResolution;
    vec2 textureResolution;
    float gamma;
    uint divotFilter;
    float divotThreshold;
} gConstants;

layout(set = 0, binding = 1) uniform texture2D gInput;
layout(set = 0, binding = 2) uniform sampler gSampler;

layout(location = 0) in vec2 TEXCOORD0;
layout(location = 0) out vec4 result;

vec2 sourcePosition(vec2 p);

// The colour at p (in source texels), black past the video area's right or bottom edge.
vec3 videoColour(vec2 p) {
    const vec2 t = p / gConstants.textureResolution;
    const vec2 limit = gConstants.videoResolution / gConstants.textureResolution;
    const vec2 halfTexel = 0.5 / gConstants.textureResolution;
    // The clamp keeps filtering from reaching texels outside the video area.
    vec4 colour = textureLod(sampler2D(gInput, gSampler), clamp(t, halfTexel, limit - halfTexel), 0.0);
    colour = pow(colour, vec4(gConstants.gamma));
    const float sx = t.x >= limit.x ? 1.0 : 0.0;
    const float sy = t.y >= limit.y ? 1.0 : 0.0;
    return colour.rgb * max(1.0 - sx - sy, 0.0);
}

vec3 median3(vec3 a, vec3 b, vec3 c) {
    return max(min(a, b), min(max(a, b), c));
}

void main() {
    const vec2 p = sourcePosition(TEXCOORD0 * gConstants.videoResolution);
    vec3 centre = videoColour(p);
    if (gConstants.divotFilter != 0u) {
        // The console's divot filter: a lone outlier between two close neighbours
        // takes the median of the three.
        const vec3 left = videoColour(p - vec2(1.0, 0.0));
        const vec3 right = videoColour(p + vec2(1.0, 0.0));
        const vec3 m = median3(left, right, centre);
        const float threshold = gConstants.divotThreshold;
        for (int c = 0; c < 3; c++) {
            if (abs(left[c] - right[c]) <= threshold && abs(centre[c] - m[c]) >= threshold) {
                centre[c] = m[c];
            }
        }
    }
    result = vec4(centre, 1.0);
}
