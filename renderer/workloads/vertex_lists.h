#pragma once
// The recorded vertices of one frame and the records they point at: one entry per
// vertex in every per-vertex list (the lists always grow together), the world
// transform of each recorded modelview, the triangles' face indices, the screen
// positions a display list wrote directly, and the light, fog and look-at records the
// GPU's vertex stage reads by index. Each vertex carries small indices into those
// records instead of copies of them.
#include <array>
#include <cstdint>
#include <vector>

#include "renderer/common/vector_types.h"
#include "renderer/common/rsp_records.h"

namespace Vexo {

/// Read by the GPU: a light with its colour, its copy and, for a positional light,
/// its attenuation (48 bytes).
struct RSPLight {
    float3 posDir; // position of a positional light, else the rotated direction
    float3 col;
    float3 colc;
    float kc = 0.0f;
    float kl = 0.0f;
    float kq = 0.0f;
};
static_assert(sizeof(RSPLight) == 48, "the GPU reads 48-byte light records");

/// Read by the GPU (8 bytes).
struct RSPFog {
    float mul = 0.0f;
    float offset = 0.0f;
};
static_assert(sizeof(RSPFog) == 8, "the GPU reads 8-byte fog records");
static_assert(sizeof(RSPLookAt) == 24, "the GPU reads 24-byte look-at records");

/// A screen coordinate written by the modify-vertex command: `index` is 2 x vertex
/// index for x and y, one more for z; `value` the command's raw word.
struct ScreenOverride {
    uint32_t index = 0;
    uint32_t value = 0;
};

struct VertexLists {
    // Per vertex.
    std::vector<float3> positions;
    std::vector<float3> velocities;
    std::vector<float2> textureCoordinates;
    std::vector<float2> textureCoordinateVelocities;
    std::vector<std::array<uint8_t, 4>> colors; // r/nx, g/ny, b/nz, a
    std::vector<uint16_t> viewProjIndices;
    std::vector<uint16_t> worldIndices;
    std::vector<uint16_t> fogIndices;     // 0 = no fog, else the fog record + 1
    std::vector<uint16_t> lightIndices;   // the first light record
    std::vector<uint8_t> lightCounts;     // 0 = unlit, else the records including the ambient one
    std::vector<uint16_t> lookAtIndices;  // 0 = no generation, else record << 2 | 1, or | 3 when linear
    std::vector<float4> transformedPositions; // clip space
    std::vector<float4> screenPositions;      // pixels and depth units, w = 0

    // Per recorded modelview: its world transform (modelview x the extra world matrix),
    // its addresses and the number of vertices recorded before it.
    std::vector<float4x4> worldTransforms;
    std::vector<uint32_t> modelViewSegmentedAddresses;
    std::vector<uint32_t> modelViewPhysicalAddresses;
    std::vector<uint32_t> vertexStarts;

    std::vector<uint32_t> faceIndices; // three per triangle
    std::vector<ScreenOverride> screenOverrides;

    std::vector<RSPLight> lights;
    std::vector<RSPFog> fogs;
    std::vector<RSPLookAt> lookAts;

    /// Vertices recorded so far.
    uint32_t vertexCount() const { return static_cast<uint32_t>(positions.size()); }

    /// Empties every list; each keeps its storage.
    void clear() {
        positions.clear();
        velocities.clear();
        textureCoordinates.clear();
        textureCoordinateVelocities.clear();
        colors.clear();
        viewProjIndices.clear();
        worldIndices.clear();
        fogIndices.clear();
        lightIndices.clear();
        lightCounts.clear();
        lookAtIndices.clear();
        transformedPositions.clear();
        screenPositions.clear();
        worldTransforms.clear();
        modelViewSegmentedAddresses.clear();
        modelViewPhysicalAddresses.clear();
        vertexStarts.clear();
        faceIndices.clear();
        screenOverrides.clear();
        lights.clear();
        fogs.clear();
        lookAts.clear();
    }
};

} // namespace Vexo
