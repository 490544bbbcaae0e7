#pragma once
// The RSP's records that the workloads carry beside the interpreter's state: viewports,
// vertices, lights as loaded, other modes, look-ats, fog and matrix groups.
#include <array>
#include <cstdint>

#include "renderer/common/vector_types.h"

namespace Vexo {

struct RSPViewport {
    float3 scale;
    float3 translate;
};

/// A vertex buffer slot: the 16-byte standard vertex record.
struct RSPVertex {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    uint16_t flag = 0;
    int16_t s = 0; // 10.5 fixed point
    int16_t t = 0;
    uint8_t color[4] = {}; // r, g, b, a; or the normal nx, ny, nz and alpha when lighting is on
};
static_assert(sizeof(RSPVertex) == 16);

/// A light as loaded from RDRAM (16 bytes in the console's byte order).
struct RSPLightRecord {
    std::array<uint8_t, 16> bytes{};
};

struct RSPOtherMode {
    uint32_t low = 0;
    uint32_t high = 0;
};

struct RSPLookAt {
    float3 x;
    float3 y;
};

struct RSPFogParams {
    float mul = 0.0f;
    float offset = 0.0f;
};

/// One record of a matrix-group stack (20 bytes).
struct MatrixGroup {
    uint32_t id = 0;
    uint8_t flags = 0;
    uint8_t position = 0;
    uint8_t rotation = 0;
    uint8_t scale = 0;
    uint8_t skew = 0;
    uint8_t perspective = 0;
    uint8_t vertices = 0;
    uint8_t texcoords = 0;
    uint8_t tiles = 0;
    uint8_t lookAt = 0;
    uint8_t ordering = 0;
    uint8_t aspect = 0;
    uint8_t editable = 0;
    uint8_t reserved[3] = {};

    /// The record every stack starts from after the extended reset.
    static constexpr MatrixGroup defaults() {
        MatrixGroup group;
        group.id = 0xFFFFFFFF;
        group.flags = 1;
        group.position = 2;
        group.rotation = 2;
        group.scale = 2;
        group.skew = 2;
        group.perspective = 2;
        group.tiles = 2;
        group.lookAt = 2;
        group.ordering = 1;
        return group;
    }
};
static_assert(sizeof(MatrixGroup) == 20);

} // namespace Vexo
