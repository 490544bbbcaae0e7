/*
 * Each block is built from 4-byte members with no padding, and the assertions at the end stop the
 * build if a change moves one.
 */
#pragma once
// Push-constant blocks of the vertex compute shaders (rspModify, rspProcess, rspWorld,
// rspVertexTestZ): member order and offsets are those the shaders declare.
#include <cstddef>
#include <cstdint>

namespace Vexo {

struct RSPModifyCB {
    uint32_t modifyCount = 0;
};

struct RSPProcessCB {
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
    float prevFrameWeight = 0.0f;
    float curFrameWeight = 0.0f;
};

// Has the same layout as RSPProcessCB but stays a type of its own, so a change to one does not
// reach the other.
struct RSPWorldCB {
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
    float prevFrameWeight = 0.0f;
    float curFrameWeight = 0.0f;
};

// The two scale floats fill bytes 0 to 7, so `vertexIndex` starts at 8 and the four integers end
// the block at 24.
struct RSPVertexTestZCB {
    float resolutionScale[2] = {};
    uint32_t vertexIndex = 0;
    uint32_t srcIndexStart = 0;
    uint32_t dstIndexStart = 0;
    uint32_t indexCount = 0;
};

static_assert(sizeof(RSPModifyCB) == 4);
static_assert(offsetof(RSPProcessCB, vertexCount) == 4 && offsetof(RSPProcessCB, prevFrameWeight) == 8 &&
              offsetof(RSPProcessCB, curFrameWeight) == 12 && sizeof(RSPProcessCB) == 16);
static_assert(offsetof(RSPWorldCB, vertexCount) == 4 && offsetof(RSPWorldCB, prevFrameWeight) == 8 &&
              offsetof(RSPWorldCB, curFrameWeight) == 12 && sizeof(RSPWorldCB) == 16);
static_assert(offsetof(RSPVertexTestZCB, vertexIndex) == 8 && offsetof(RSPVertexTestZCB, srcIndexStart) == 12 &&
              offsetof(RSPVertexTestZCB, dstIndexStart) == 16 && offsetof(RSPVertexTestZCB, indexCount) == 20 &&
              sizeof(RSPVertexTestZCB) == 24);

} // namespace Vexo
