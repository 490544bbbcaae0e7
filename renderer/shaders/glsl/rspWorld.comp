#version 450
// World-space position, normal and velocity of every recorded vertex, one thread per
// vertex.
#extension GL_EXT_samplerless_texture_functions : require

layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

layout(push_constant) uniform RSPWorldCB {
    uint vertexStart;
    uint vertexCount;
    float prevFrameWeight;
    float curFrameWeight;
} gConstants;

layout(set = 0, binding = 1) uniform textureBuffer srcPos;
layout(set = 0, binding = 2) uniform textureBuffer srcVel;
layout(set = 0, binding = 3) uniform itextureBuffer srcNorm;
layout(set = 0, binding = 4) uniform utextureBuffer srcIndices;
layout(set = 0, binding = 5, std430) readonly buffer WorldMats { mat4 worldMats[]; };
layout(set = 0, binding = 6, std430) readonly buffer InvTWorldMats { mat4 invTWorldMats[]; };
layout(set = 0, binding = 7, std430) readonly buffer PrevWorldMats { mat4 prevWorldMats[]; };
layout(set = 0, binding = 8, std430) writeonly buffer DstPos { vec4 dstPos[]; };
layout(set = 0, binding = 9, std430) writeonly buffer DstNorm { vec4 dstNorm[]; };
layout(set = 0, binding = 10, std430) writeonly buffer DstVel { vec4 dstVel[]; };

vec3 fetch3(textureBuffer b, uint v) {
    return vec3(texelFetch(b, int(3u * v)).r, texelFetch(b, int(3u * v + 1u)).r, texelFetch(b, int(3u * v + 2u)).r);
}

void main() {
    const uint i = gl_GlobalInvocationID.x;
    if (i >= gConstants.vertexCount) {
        return;
    }
    const uint v = gConstants.vertexStart + i;
    const uint m = texelFetch(srcIndices, int(v)).r;
    const vec3 position = fetch3(srcPos, v);
    const vec3 velocity = fetch3(srcVel, v);
    const vec3 n = vec3(texelFetch(srcNorm, int(4u * v)).r, texelFetch(srcNorm, int(4u * v + 1u)).r,
                        texelFetch(srcNorm, int(4u * v + 2u)).r);

    // Stored matrices are row-major for row vectors: read column-major, p x M is M * p.
    const vec4 world = worldMats[m] * vec4(position - velocity * (1.0 - gConstants.curFrameWeight), 1.0);
    vec4 normal = vec4(0.0, 0.0, 0.0, 1.0);
    if (any(notEqual(n, vec3(0.0)))) {
        normal = vec4(normalize((invTWorldMats[m] * vec4(n, 0.0)).xyz), 1.0);
    }
    const vec4 previous = prevWorldMats[m] * vec4(position - velocity * (1.0 - gConstants.prevFrameWeight), 1.0);

    dstPos[v] = world;
    dstNorm[v] = normal;
    dstVel[v] = world - previous;
}
