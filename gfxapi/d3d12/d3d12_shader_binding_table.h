#pragma once
// The layout of a ray-tracing shader binding table: every record is the 32-byte shader
// identifier followed by one 8-byte root argument per root parameter of the pipeline's
// layout, and the groups (ray generation, miss, hit group, callable) follow each other.
#include <cstdint>

#include "gfxapi/render_records.h"

namespace pravik {

constexpr uint32_t D3D12_SHADER_IDENTIFIER_BYTES = 32;
constexpr uint32_t D3D12_ROOT_ARGUMENT_BYTES = 8;

// Record stride for rootCount root arguments, aligned to the 64-byte table alignment.
uint32_t shaderRecordStride(uint32_t rootCount);

// Fills each group's offset, size and stride (all 0 for a group without programs,
// startIndex always 0) and returns the table's size in bytes, rounded up to 256.
uint64_t layOutShaderBindingTable(uint32_t rootCount, const RenderShaderBindingGroups& groups,
                                  RenderShaderBindingGroupsInfo& info);

// Acceleration-structure, scratch and instance sizes are kept in multiples of 256 bytes.
uint64_t roundUpTo256(uint64_t size);

} // namespace pravik
