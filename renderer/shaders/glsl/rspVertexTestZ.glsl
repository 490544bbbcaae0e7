// The vertex depth test: when the background depth under a vertex is in front of it,
// the draw's triangles collapse onto that vertex and vanish; otherwise its indices are
// copied unchanged. The including shader declares gBackgroundDepth and
// backgroundDepth(texel), which answers 0 outside the texture.

layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;

layout(push_constant) uniform RSPVertexTestZCB {
    vec2 resolutionScale;
    uint vertexIndex;
    uint srcIndexStart;
    uint dstIndexStart;
    uint indexCount;
} gConstants;

layout(set = 0, binding = 1, std430) readonly buffer ScreenPositions { vec4 screenPos[]; };
layout(set = 0, binding = 2, std430) readonly buffer SrcFaceIndices { uint srcFaceIndices[]; };
layout(set = 0, binding = 3, std430) writeonly buffer DstFaceIndices { uint dstFaceIndices[]; };

float backgroundDepth(ivec2 texel);

void main() {
    const vec4 p = screenPos[gConstants.vertexIndex];
    const float d = backgroundDepth(ivec2(p.xy * gConstants.resolutionScale));
    if (d <= p.z) {
        for (uint i = 0u; i < gConstants.indexCount; i++) {
            dstFaceIndices[gConstants.dstIndexStart + i] = gConstants.vertexIndex;
        }
    } else {
        for (uint i = 0u; i < gConstants.indexCount; i++) {
            dstFaceIndices[gConstants.dstIndexStart + i] = srcFaceIndices[gConstants.srcIndexStart + i];
        }
    }
}
