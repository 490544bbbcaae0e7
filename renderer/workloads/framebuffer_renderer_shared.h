#pragma once
// What the framebuffer renderer's files share: the draw-data ranges it reads, the size of
// its empty records, and the depth bits of other mode low that both the recording of a
// scene and its replay test.
#include <cstdint>

#include "renderer/common/console_graphics.h"

namespace Vexo {

// Draw-data ranges the renderer reads (the workload's upload ranges).
constexpr uint32_t FaceIndexRange = 11;
constexpr uint32_t RDPParamsRange = 13;
constexpr uint32_t RenderParamsRange = 15;
constexpr uint32_t RDPTileRange = 18;
constexpr uint32_t GPUTileRange = 19;

constexpr uint32_t EmptyRecordsBytes = 256; // at least one record of every size read here

// Other mode low.
constexpr uint32_t ZCompareBit = rcp::Z_CMP;
constexpr uint32_t ZUpdateBit = rcp::Z_UPD;
constexpr uint32_t ZModeDecal = rcp::OtherModeL::DepthMode.of(rcp::ZMODE_DEC);

inline uint32_t zModeOf(uint32_t otherModeLow) { return rcp::OtherModeL::DepthMode.of(otherModeLow); }

} // namespace Vexo
