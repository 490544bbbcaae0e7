/*
 * Lays out the four groups of a shader binding table one after another by passing a single running
 * total through them. All groups share one stride, which the root argument count sets.
 */
#include "gfxapi/d3d12/d3d12_shader_binding_table.h"

namespace pravik {

namespace {

void layOutGroup(uint32_t stride, const RenderShaderBindingGroup& group, RenderShaderBindingGroupInfo& info,
                 uint64_t& total) {
    // Clearing first gives an empty group zeros throughout and leaves total untouched, so the next
    // group takes its place.
    info = {};
    if (group.pipelineProgramsCount == 0) {
        return;
    }
    info.offset = total;
    info.stride = stride;
    info.size = uint64_t(stride) * group.pipelineProgramsCount;
    total += info.size;
}

} // namespace

uint32_t shaderRecordStride(uint32_t rootCount) {
    const uint64_t unaligned = D3D12_SHADER_IDENTIFIER_BYTES + uint64_t(D3D12_ROOT_ARGUMENT_BYTES) * rootCount;
    // Three root arguments give 32 + 24 = 56 bytes and a stride of 64; five give 72 and a stride
    // of 128.
    return uint32_t((unaligned + 63) & ~uint64_t(63));
}

uint64_t layOutShaderBindingTable(uint32_t rootCount, const RenderShaderBindingGroups& groups,
                                  RenderShaderBindingGroupsInfo& info) {
    const uint32_t stride = shaderRecordStride(rootCount);
    uint64_t total = 0;
    layOutGroup(stride, groups.rayGen, info.rayGen, total);
    layOutGroup(stride, groups.miss, info.miss, total);
    layOutGroup(stride, groups.hitGroup, info.hitGroup, total);
    layOutGroup(stride, groups.callable, info.callable, total);
    return roundUpTo256(total);
}

uint64_t roundUpTo256(uint64_t size) { return (size + 255) & ~uint64_t(255); }

} // namespace pravik
