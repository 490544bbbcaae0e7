#version 450
// Reads one descriptor of every kind a set holds, at bindings in a different order
// from their descriptor indices, so a wrong index-to-binding mapping changes the
// results the test compares with its own computation.
layout(local_size_x = 4, local_size_y = 4) in;

layout(constant_id = 0) const uint MULTIPLIER = 1u;
layout(constant_id = 7) const uint ADDEND = 0u;

layout(push_constant) uniform Push { uint bias; } push;

layout(set = 0, binding = 0, std430) writeonly buffer Output { uint outputs[]; };
layout(set = 0, binding = 5) uniform Params { uvec4 params; };
layout(set = 0, binding = 1, std430) readonly buffer Input { uint inputs[]; };
layout(set = 0, binding = 2) uniform utextureBuffer texels;
layout(set = 0, binding = 4, r32ui) uniform writeonly uimage2D outImage;
layout(set = 0, binding = 3) uniform sampler clampSampler;
// The unbounded texture range of the set; a device without descriptor indexing
// binds exactly the four the set gets.
layout(set = 0, binding = 6) uniform texture2D images[4];

void main() {
    const uvec2 cell = gl_GlobalInvocationID.xy;
    const uint i = cell.y * 4u + cell.x;
    const uint value = inputs[i] * MULTIPLIER + ADDEND + push.bias + params.x + texelFetch(texels, int(i)).x;
    const vec2 uv = (vec2(cell) + 0.5) / 4.0;
    // Every invocation reads all four textures in the same order: the array index
    // stays dynamically uniform, as Vulkan requires without non-uniform indexing.
    uint red = 0u;
    for (uint k = 0u; k < 4u; k++) {
        const vec4 texel = textureLod(sampler2D(images[k], clampSampler), uv, 0.0);
        red += uint(round(texel.r * 255.0)) * (k + 1u);
    }
    outputs[i] = value + red;
    imageStore(outImage, ivec2(cell), uvec4(value ^ red));
}
