#pragma once
// Where each descriptor of a descriptor set lives: its type and its slot relative to the
// set's range in the heap of its kind (the sampler heap for SAMPLER ranges, the
// CBV/SRV/UAV heap for every other type). Slots of each heap count up from 0 in range
// order, which is also the order of the root signature's descriptor-table offsets.
#include <vector>

#include "gfxapi/d3d12/d3d12_descriptor_free_ranges.h"
#include "gfxapi/render_records.h"

namespace pravik {

// The heap index of a descriptor that needs no slot: samplers of a range with immutable
// samplers, which become static samplers of the root signature.
constexpr uint32_t D3D12_NO_HEAP_SLOT = 0xFFFFFFFFu;

struct D3D12DescriptorSetSlots {
    std::vector<uint32_t> descriptorTypes;       // RenderDescriptorRangeType per descriptor index
    std::vector<uint32_t> descriptorHeapIndices; // slot per descriptor index, or D3D12_NO_HEAP_SLOT
    uint32_t descriptorTypeMaxIndex = 0;         // entries - 1; 0 when empty
    uint32_t cbvSrvUavCount = 0;                 // slots the set needs in the CBV/SRV/UAV heap
    uint32_t samplerCount = 0;                   // slots the set needs in the sampler heap
};

// A range with immutable samplers keeps its descriptor indices but takes no slot. A
// boundless last range has one entry; the indices past it continue it, and it takes
// boundlessRangeSize slots.
D3D12DescriptorSetSlots buildDescriptorSetSlots(const RenderDescriptorSetDesc& desc);

// Samplers live in the sampler heap; every other type in the CBV/SRV/UAV heap.
bool usesSamplerHeap(RenderDescriptorRangeType type);

struct D3D12DescriptorSlot {
    RenderDescriptorRangeType type = RenderDescriptorRangeType::UNKNOWN;
    uint32_t heapSlot = D3D12_NO_HEAP_SLOT; // absolute slot in the heap, or none
};

// The type of a descriptor index and its slot in the heap of the given allocation (the
// set's CBV/SRV/UAV range, or its sampler range for setSampler). An index of an empty
// set, of a descriptor without a slot, or whose slot falls outside the allocation (an
// unallocated range has count 0) has no slot, so nothing is written outside the set.
D3D12DescriptorSlot resolveDescriptorSlot(const D3D12DescriptorSetSlots& slots, D3D12DescriptorRange allocation,
                                          uint32_t descriptorIndex);

} // namespace pravik
