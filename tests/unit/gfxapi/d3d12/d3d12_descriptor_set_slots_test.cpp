/*
 * Checks how a descriptor set description is numbered into heap slots, and how a descriptor index
 * is later turned into a slot of an allocation. buildDescriptorSetSlots flattens the ranges into
 * one type and one heap index per descriptor, counting views and samplers separately because they
 * live in different heaps. resolveDescriptorSlot then combines such an index with the start of the
 * allocation the caller passes. All of this is arithmetic on plain values, so the tests create no
 * device and no heap.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gfxapi/d3d12/d3d12_descriptor_set_slots.h"
#include "gfxapi/d3d12/d3d12_sampler.h"

namespace d3d12_descriptor_set_slots_test {
namespace {

using namespace pravik;
using Type = RenderDescriptorRangeType;

constexpr uint32_t NO_SLOT = D3D12_NO_HEAP_SLOT;

std::vector<uint32_t> types(std::initializer_list<Type> list) {
    std::vector<uint32_t> result;
    for (Type type : list) {
        result.push_back(static_cast<uint32_t>(type));
    }
    return result;
}

// Both array entries below point to this one sampler, which the two-descriptor immutable ranges
// can share because the tests look at slot numbers and never at sampler contents.
const D3D12Sampler immutableSampler(nullptr, RenderSamplerDesc{});
const RenderSampler* const immutableSamplers[] = {&immutableSampler, &immutableSampler};

struct SlotCase {
    const char* name;
    std::vector<RenderDescriptorRange> ranges;
    bool boundless;
    uint32_t boundlessSize;
    std::vector<uint32_t> descriptorTypes;
    // One entry per flattened descriptor, relative to the start of the set's allocation in the
    // heap its type belongs to, so a sampler and a view of the same set can both hold 0.
    std::vector<uint32_t> heapIndices;
    // One less than the number of descriptors listed, with a boundless range listed once; an empty
    // set gives 0 and not a wrapped value.
    uint32_t maxIndex;
    // Slots to reserve, with a boundless range counted at its full size: one constant buffer and
    // 100 textures need 101, though just two descriptors are listed.
    uint32_t cbvSrvUavCount;
    uint32_t samplerCount;
};

// In the first row the textures take view slots 0 and 1, the sampler starts its own count at 0,
// and the constant buffer continues the views at 2. In the row with a boundless size of 0 the last
// texture still gets index 1 while one slot is counted, so that index lies just past the
// allocation.
const SlotCase slotCases[] = {
    {"textures, a sampler and a constant buffer count in two heaps",
     {{Type::TEXTURE, 2, 0, nullptr}, {Type::SAMPLER, 1, 2, nullptr}, {Type::CONSTANT_BUFFER, 1, 3, nullptr}},
     false, 0,
     types({Type::TEXTURE, Type::TEXTURE, Type::SAMPLER, Type::CONSTANT_BUFFER}),
     {0, 1, 0, 2}, 3, 3, 1},
    {"a boundless texture range after a constant buffer",
     {{Type::CONSTANT_BUFFER, 1, 0, nullptr}, {Type::TEXTURE, 1, 1, nullptr}},
     true, 100,
     types({Type::CONSTANT_BUFFER, Type::TEXTURE}),
     {0, 1}, 1, 101, 0},
    {"only samplers",
     {{Type::SAMPLER, 3, 0, nullptr}},
     false, 0,
     types({Type::SAMPLER, Type::SAMPLER, Type::SAMPLER}),
     {0, 1, 2}, 2, 0, 3},
    {"a boundless range of size 0 reserves nothing",
     {{Type::TEXTURE, 1, 0, nullptr}, {Type::TEXTURE, 1, 1, nullptr}},
     true, 0,
     types({Type::TEXTURE, Type::TEXTURE}),
     {0, 1}, 1, 1, 0},
    {"immutable samplers keep their indices but take no slot",
     {{Type::SAMPLER, 2, 0, immutableSamplers}, {Type::SAMPLER, 1, 2, nullptr}, {Type::TEXTURE, 1, 0, nullptr}},
     false, 0,
     types({Type::SAMPLER, Type::SAMPLER, Type::SAMPLER, Type::TEXTURE}),
     {NO_SLOT, NO_SLOT, 0, 0}, 3, 1, 1},
    {"an empty set",
     {},
     false, 0,
     {}, {}, 0, 0, 0},
    {"a boundless flag on a set without ranges",
     {},
     true, 50,
     {}, {}, 0, 0, 0},
};

TEST(D3D12DescriptorSetSlots, NumberingByTable) {
    for (const SlotCase& c : slotCases) {
        SCOPED_TRACE(c.name);
        RenderDescriptorSetDesc desc;
        desc.descriptorRanges = c.ranges.data();
        // For the rows without ranges data() may be null, so a count of 0 is what has to keep the
        // builder from reading it.
        desc.descriptorRangesCount = uint32_t(c.ranges.size());
        desc.lastRangeIsBoundless = c.boundless;
        desc.boundlessRangeSize = c.boundlessSize;
        const D3D12DescriptorSetSlots slots = buildDescriptorSetSlots(desc);
        EXPECT_EQ(slots.descriptorTypes, c.descriptorTypes);
        EXPECT_EQ(slots.descriptorHeapIndices, c.heapIndices);
        EXPECT_EQ(slots.descriptorTypeMaxIndex, c.maxIndex);
        EXPECT_EQ(slots.cbvSrvUavCount, c.cbvSrvUavCount);
        EXPECT_EQ(slots.samplerCount, c.samplerCount);
    }
}

TEST(D3D12DescriptorSetSlots, ResolutionByTable) {
    // {CONSTANT_BUFFER x1, SAMPLER x2, TEXTURE boundless of 100}, placed at slot 500 of
    // the CBV/SRV/UAV heap and slot 20 of the sampler heap.
    const RenderDescriptorRange ranges[] = {
        {Type::CONSTANT_BUFFER, 1, 0, nullptr}, {Type::SAMPLER, 2, 1, nullptr}, {Type::TEXTURE, 1, 2, nullptr}};
    RenderDescriptorSetDesc desc;
    desc.descriptorRanges = ranges;
    desc.descriptorRangesCount = 3;
    desc.lastRangeIsBoundless = true;
    desc.boundlessRangeSize = 100;
    const D3D12DescriptorSetSlots slots = buildDescriptorSetSlots(desc);
    // The allocations below are sized 101 and 2 to match these counts, so a mismatch ends the test
    // before the table is tried.
    ASSERT_EQ(slots.cbvSrvUavCount, 101u);
    ASSERT_EQ(slots.samplerCount, 2u);
    const D3D12DescriptorRange views{500, 101};
    const D3D12DescriptorRange samplers{20, 2};
    const D3D12DescriptorRange unallocated{D3D12_NO_DESCRIPTOR_RANGE, 0};

    struct Case {
        uint32_t index;
        D3D12DescriptorRange allocation;
        Type type;
        uint32_t heapSlot;
    };
    // Descriptor 3 has heap index 1, after the constant buffer, so 3 + 57 resolves to 500 + 1 + 57
    // = 558. Index 103 would need relative slot 101 of a 101-slot allocation, so it gets no slot
    // but still reports TEXTURE.
    const Case cases[] = {
        {0, views, Type::CONSTANT_BUFFER, 500},
        {1, samplers, Type::SAMPLER, 20},
        {2, samplers, Type::SAMPLER, 21},
        {3, views, Type::TEXTURE, 501},       // the boundless range's first descriptor
        {3 + 57, views, Type::TEXTURE, 558},  // slot 57 of the boundless range
        {3 + 99, views, Type::TEXTURE, 600},  // its last slot
        {3 + 100, views, Type::TEXTURE, NO_SLOT}, // past the slots the set took
        {0, unallocated, Type::CONSTANT_BUFFER, NO_SLOT},
        {60, unallocated, Type::TEXTURE, NO_SLOT},
    };
    for (const Case& c : cases) {
        const D3D12DescriptorSlot slot = resolveDescriptorSlot(slots, c.allocation, c.index);
        EXPECT_EQ(slot.type, c.type) << "index " << c.index;
        EXPECT_EQ(slot.heapSlot, c.heapSlot) << "index " << c.index;
    }
}

TEST(D3D12DescriptorSetSlots, IndicesWithoutASlotResolveToNone) {
    // Immutable samplers, an empty set, and indices past a bounded last range.
    const RenderDescriptorRange ranges[] = {{Type::SAMPLER, 2, 0, immutableSamplers}, {Type::SAMPLER, 1, 2, nullptr}};
    RenderDescriptorSetDesc desc;
    desc.descriptorRanges = ranges;
    desc.descriptorRangesCount = 2;
    const D3D12DescriptorSetSlots slots = buildDescriptorSetSlots(desc);
    // One slot is enough, since the two immutable samplers take none and index 2 lands on 7 + 0.
    const D3D12DescriptorRange samplers{7, 1};
    EXPECT_EQ(resolveDescriptorSlot(slots, samplers, 0).heapSlot, NO_SLOT);
    EXPECT_EQ(resolveDescriptorSlot(slots, samplers, 1).heapSlot, NO_SLOT);
    EXPECT_EQ(resolveDescriptorSlot(slots, samplers, 2).heapSlot, 7u);
    EXPECT_EQ(resolveDescriptorSlot(slots, samplers, 3).heapSlot, NO_SLOT);

    const D3D12DescriptorSetSlots empty = buildDescriptorSetSlots(RenderDescriptorSetDesc{});
    // The allocation has 16 slots, so the missing slot comes from the set being empty and not from
    // lack of room.
    const D3D12DescriptorSlot none = resolveDescriptorSlot(empty, {0, 16}, 0);
    EXPECT_EQ(none.type, Type::UNKNOWN);
    EXPECT_EQ(none.heapSlot, NO_SLOT);
}

} // namespace
} // namespace d3d12_descriptor_set_slots_test
