/*
 * Checks the size arithmetic of shader binding tables: the record stride for a root parameter
 * count, the placing of the four groups one after another, and the rounding of the total to 256
 * bytes.
 */
#include <gtest/gtest.h>

#include "gfxapi/d3d12/d3d12_shader_binding_table.h"

namespace d3d12_shader_binding_table_test {
namespace {

using namespace pravik;

TEST(D3D12ShaderBindingTable, StrideByRootCount) {
    // The values fit a 32-byte shader identifier plus 8 bytes per root parameter, rounded up to
    // 64: 4 parameters give exactly 64, 5 give 72 and so 128, 13 give 136 and so 192.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 64}, {3, 64}, {4, 64}, {5, 128}, {12, 128}, {13, 192}};
    for (const auto& [rootCount, stride] : cases) {
        EXPECT_EQ(shaderRecordStride(rootCount), stride) << rootCount;
    }
}

TEST(D3D12ShaderBindingTable, GroupsFollowEachOther) {
    const uint32_t programs[] = {0, 1, 2, 3};
    RenderShaderBindingGroups groups;
    groups.rayGen = {programs, 1};
    groups.miss = {programs, 2};
    groups.hitGroup = {programs, 0}; // none: all zero
    groups.callable = {programs, 3};
    RenderShaderBindingGroupsInfo info;
    info.hitGroup.offset = 99; // overwritten
    const uint64_t total = layOutShaderBindingTable(5, groups, info);

    struct Row {
        const RenderShaderBindingGroupInfo& group;
        uint64_t offset, size;
        uint32_t stride;
    };
    // With 5 root parameters the stride is 128. Ray generation ends at 128, two miss records end
    // at 384, the empty hit group moves nothing, and three callable records end at 768.
    const Row rows[] = {
        {info.rayGen, 0, 128, 128},
        {info.miss, 128, 256, 128},
        {info.hitGroup, 0, 0, 0},
        {info.callable, 384, 384, 128},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.group.offset, row.offset);
        EXPECT_EQ(row.group.size, row.size);
        EXPECT_EQ(row.group.stride, row.stride);
        EXPECT_EQ(row.group.startIndex, 0u);
    }
    EXPECT_EQ(total, 768u);

    RenderShaderBindingGroupsInfo empty;
    EXPECT_EQ(layOutShaderBindingTable(3, RenderShaderBindingGroups{}, empty), 0u);
    groups = {};
    groups.rayGen = {programs, 1};
    EXPECT_EQ(layOutShaderBindingTable(3, groups, empty), 256u); // 64 bytes rounded up
}

TEST(D3D12ShaderBindingTable, RoundingTo256) {
    // The last case carries past 32 bits, so the rounding must be done in 64-bit arithmetic.
    const std::pair<uint64_t, uint64_t> cases[] = {{0, 0}, {1, 256}, {192, 256}, {256, 256}, {257, 512},
                                                   {3 * 64, 256}, {0xFFFFFFFF01ull, 0x10000000000ull}};
    for (const auto& [size, rounded] : cases) {
        EXPECT_EQ(roundUpTo256(size), rounded) << size;
    }
}

} // namespace
} // namespace d3d12_shader_binding_table_test
