#version 450
// The console's vertex work on the GPU: transformation, fog, texture-coordinate
// generation, lighting and viewport mapping, one thread per recorded vertex.
#extension GL_EXT_samplerless_texture_functions : require

layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

layout(push_constant) uniform RSPProcessCB {
    uint vertexStart;
    uint vertexCount;
    float prevFrameWeight;
    float curFrameWeight;
} gConstants;

#extension GL_GOOGLE_include_directive : require

#include "rspRecords.glsl"

layout(set = 0, binding = 1) uniform textureBuffer srcPos;
layout(set = 0, binding = 2) uniform textureBuffer srcVel;
layout(set = 0, binding = 3) uniform textureBuffer srcTc;
layout(set = 0, binding = 4) uniform textureBuffer srcTcVel;
layout(set = 0, binding = 5) uniform utextureBuffer srcCol;
layout(set = 0, binding = 6) uniform itextureBuffer srcNorm;
layout(set = 0, binding = 7) uniform utextureBuffer srcViewProjIndices;
layout(set = 0, binding = 8) uniform utextureBuffer srcWorldIndices;
layout(set = 0, binding = 9) uniform utextureBuffer srcFogIndices;
layout(set = 0, binding = 10) uniform utextureBuffer srcLightIndices;
layout(set = 0, binding = 11) uniform utextureBuffer srcLightCounts;
layout(set = 0, binding = 12) uniform utextureBuffer srcLookAtIndices;
layout(set = 0, binding = 13, std430) readonly buffer Viewports { float rspViewportVector[]; };
layout(set = 0, binding = 14, std430) readonly buffer Fogs { float rspFogVector[]; };
layout(set = 0, binding = 15, std430) readonly buffer Lights { float rspLightVector[]; };
layout(set = 0, binding = 16, std430) readonly buffer LookAts { float rspLookAtVector[]; };
layout(set = 0, binding = 17, std430) readonly buffer ViewProjTransforms { mat4 viewProjTransforms[]; };
layout(set = 0, binding = 18, std430) readonly buffer WorldTransforms { mat4 worldTransforms[]; };
layout(set = 0, binding = 19, std430) writeonly buffer DstPos { vec4 dstPos[]; };
layout(set = 0, binding = 20, std430) writeonly buffer DstTc { vec2 dstTc[]; };
layout(set = 0, binding = 21, std430) writeonly buffer DstCol { vec4 dstCol[]; };

// 1024 / pi and the divisor of the point-light attenuation, bit for bit.
#define texgenLinearScale uintBitsToFloat(0x43A2F983u)
#define attenuationWrap uintBitsToFloat(0x3F800008u)
#define zeroWReplacement uintBitsToFloat(0x358637BDu)

vec3 fetch3(textureBuffer b, uint v) {
    return vec3(texelFetch(b, int(3u * v)).r, texelFetch(b, int(3u * v + 1u)).r, texelFetch(b, int(3u * v + 2u)).r);
}

vec2 fetch2(textureBuffer b, uint v) {
    return vec2(texelFetch(b, int(2u * v)).r, texelFetch(b, int(2u * v + 1u)).r);
}

RSPViewport viewportAt(uint index) {
    const uint base = index * RSPViewportWords;
    return RSPViewport(RSP_RECORD_VEC3(rspViewportVector, base), RSP_RECORD_VEC3(rspViewportVector, base + 3u));
}

RSPFog fogAt(uint index) {
    const uint base = index * RSPFogWords;
    return RSPFog(rspFogVector[base], rspFogVector[base + 1u]);
}

RSPLight lightAt(uint index) {
    const uint base = index * RSPLightWords;
    return RSPLight(RSP_RECORD_VEC3(rspLightVector, base), RSP_RECORD_VEC3(rspLightVector, base + 3u),
                    RSP_RECORD_VEC3(rspLightVector, base + 6u), rspLightVector[base + 9u],
                    rspLightVector[base + 10u], rspLightVector[base + 11u]);
}

RSPLookAt lookAtAt(uint index) {
    const uint base = index * RSPLookAtWords;
    return RSPLookAt(RSP_RECORD_VEC3(rspLookAtVector, base), RSP_RECORD_VEC3(rspLookAtVector, base + 3u));
}

uint fetchIndex(utextureBuffer b, uint v) {
    return texelFetch(b, int(v)).r;
}

vec3 normalizedIfLong(vec3 d) {
    const float len = length(d);
    return len > 0.0 ? d / len : d;
}

// The remainder of x / y with the quotient truncated toward zero.
float truncatedRemainder(float x, float y) {
    return x - y * trunc(x / y);
}

void main() {
    const uint i = gl_GlobalInvocationID.x;
    if (i >= gConstants.vertexCount) {
        return;
    }
    const uint v = gConstants.vertexStart + i;
    const float lag = 1.0 - gConstants.curFrameWeight;

    const uint viewProjIndex = fetchIndex(srcViewProjIndices, v);
    const mat4 viewProj = viewProjTransforms[viewProjIndex];
    const mat4 world = worldTransforms[fetchIndex(srcWorldIndices, v)];
    const ivec3 rawNormal = ivec3(texelFetch(srcNorm, int(4u * v)).r, texelFetch(srcNorm, int(4u * v + 1u)).r,
                                  texelFetch(srcNorm, int(4u * v + 2u)).r);
    const vec3 n = vec3(rawNormal) / 127.0;
    const uvec4 color = uvec4(texelFetch(srcCol, int(4u * v)).r, texelFetch(srcCol, int(4u * v + 1u)).r,
                              texelFetch(srcCol, int(4u * v + 2u)).r, texelFetch(srcCol, int(4u * v + 3u)).r);

    // Stored matrices are row-major for row vectors: read column-major, p x M is M * p
    // and the column-vector product M x d is d * M.
    const vec3 position = fetch3(srcPos, v);
    const vec3 p = position - fetch3(srcVel, v) * lag;
    const vec4 clip = viewProj * (world * vec4(p, 1.0));

    float alpha;
    const uint fogIndex = fetchIndex(srcFogIndices, v);
    if (fogIndex > 0u) {
        const RSPFog fog = fogAt(fogIndex - 1u);
        alpha = clamp((max(clip.z, 0.0) / clip.w * fog.mul + fog.offset) / 255.0, 0.0, 1.0);
    } else {
        alpha = float(color.a) / 255.0;
    }

    const uint lookAt = fetchIndex(srcLookAtIndices, v);
    vec2 tc = fetch2(srcTc, v);
    if ((lookAt & 1u) == 0u) {
        tc -= fetch2(srcTcVel, v) * lag;
    } else {
        const RSPLookAt a = lookAtAt(lookAt >> 2);
        const vec3 dx = normalizedIfLong((vec4(a.x, 0.0) * world).xyz);
        const vec3 dy = normalizedIfLong((vec4(a.y, 0.0) * world).xyz);
        vec2 g = clamp(vec2(dot(n, dx), dot(n, dy)), -1.0, 1.0);
        if ((lookAt & 2u) != 0u) {
            g = acos(-g) * texgenLinearScale;
        } else {
            g = (g + 1.0) * 512.0;
        }
        // Such vertices carry the texture scale in their coordinates.
        tc = tc / 65536.0 * g;
    }

    vec3 rgb;
    const uint lightCount = fetchIndex(srcLightCounts, v);
    if (lightCount == 0u) {
        rgb = vec3(color.rgb) / 255.0;
    } else {
        const uint first = fetchIndex(srcLightIndices, v);
        // The last light of the vertex is its ambient colour.
        vec3 acc = lightAt(first + lightCount - 1u).col;
        for (uint l = first; l < first + lightCount - 1u; l++) {
            const RSPLight light = lightAt(l);
            if (light.kc == 0.0) {
                const vec3 d = normalizedIfLong((vec4(light.posDir, 0.0) * world).xyz);
                acc += light.col * max(dot(n, d), 0.0);
            } else {
                const vec3 q = (world * vec4(position, 1.0)).xyz;
                vec3 delta = light.posDir - q;
                // The console weighs the depth difference twice.
                const float dist = sqrt(delta.x * delta.x + delta.y * delta.y + 2.0 * delta.z * delta.z);
                if (dist > 0.0) {
                    delta /= dist;
                }
                const float k = clamp(4.0 * dot(n, (vec4(delta, 0.0) * world).xyz), 0.0, 1.0);
                const float denominator = light.kc / 16.0 + 0.5 + light.kl / 32768.0 * dist +
                                          light.kq / 524288.0 * dist * dist;
                // QUIRK: values up to the divisor pass; larger ones wrap, as on the console.
                const float attenuation = truncatedRemainder(1.0 / denominator, attenuationWrap);
                acc += light.col * k * attenuation;
            }
        }
        rgb = min(acc, vec3(1.0));
    }

    const float w = clip.w == 0.0 ? zeroWReplacement : clip.w;
    const RSPViewport viewport = viewportAt(viewProjIndex);
    const vec3 screen = vec3(clip.x / w, clip.y / -w, clip.z / w) * viewport.scale + viewport.translate;

    dstPos[v] = vec4(screen, w);
    dstTc[v] = tc;
    dstCol[v] = vec4(rgb, alpha);
}
