/*
 * Works out where a set's descriptors live without touching any heap. buildDescriptorSetSlots
 * flattens the ranges into two parallel arrays and totals the slots needed per heap; once that
 * many are allocated, resolveDescriptorSlot turns an index into an absolute slot. The arrays must
 * grow together, since one index reads both.
 */
#include "gfxapi/d3d12/d3d12_descriptor_set_slots.h"

#include <algorithm>

namespace pravik {

bool usesSamplerHeap(RenderDescriptorRangeType type) { return type == RenderDescriptorRangeType::SAMPLER; }

D3D12DescriptorSetSlots buildDescriptorSetSlots(const RenderDescriptorSetDesc& desc) {
    D3D12DescriptorSetSlots slots;
    const uint32_t rangeCount = desc.descriptorRanges != nullptr ? desc.descriptorRangesCount : 0;
    const bool boundless = desc.lastRangeIsBoundless && rangeCount > 0;
    const uint32_t boundedCount = boundless ? rangeCount - 1 : rangeCount;

    auto counterOf = [&slots](RenderDescriptorRangeType type) -> uint32_t& {
        return usesSamplerHeap(type) ? slots.samplerCount : slots.cbvSrvUavCount;
    };

    for (uint32_t r = 0; r < boundedCount; r++) {
        const RenderDescriptorRange& range = desc.descriptorRanges[r];
        uint32_t& counter = counterOf(range.type);
        const bool immutable = range.immutableSampler != nullptr;
        for (uint32_t d = 0; d < range.count; d++) {
            slots.descriptorTypes.push_back(static_cast<uint32_t>(range.type));
            // Each heap has its own counter: two textures, a sampler and another texture get the
            // slots 0, 1, 0 and 2.
            slots.descriptorHeapIndices.push_back(immutable ? D3D12_NO_HEAP_SLOT : counter++);
        }
    }
    if (boundless) {
        const RenderDescriptorRange& range = desc.descriptorRanges[rangeCount - 1];
        uint32_t& counter = counterOf(range.type);
        slots.descriptorTypes.push_back(static_cast<uint32_t>(range.type));
        if (range.immutableSampler != nullptr) {
            slots.descriptorHeapIndices.push_back(D3D12_NO_HEAP_SLOT);
        } else {
            slots.descriptorHeapIndices.push_back(counter);
            counter += desc.boundlessRangeSize;
        }
    }
    slots.descriptorTypeMaxIndex = slots.descriptorTypes.empty() ? 0 : uint32_t(slots.descriptorTypes.size() - 1);
    return slots;
}

D3D12DescriptorSlot resolveDescriptorSlot(const D3D12DescriptorSetSlots& slots, D3D12DescriptorRange allocation,
                                          uint32_t descriptorIndex) {
    D3D12DescriptorSlot result;
    // descriptorTypeMaxIndex is 0 for an empty set as well as for a single entry, so emptiness is
    // tested on the array.
    if (slots.descriptorTypes.empty()) {
        return result;
    }
    const uint32_t i = std::min(descriptorIndex, slots.descriptorTypeMaxIndex);
    result.type = static_cast<RenderDescriptorRangeType>(slots.descriptorTypes[i]);
    if (slots.descriptorHeapIndices[i] == D3D12_NO_HEAP_SLOT) {
        return result;
    }
    // An index past the last entry runs on from it: with the last entry 3 at slot 2, index 10
    // gives 2 + 7 = 9. The 64-bit sum cannot wrap round into the allocation.
    const uint64_t relative = uint64_t(slots.descriptorHeapIndices[i]) + (descriptorIndex - i);
    if (relative < allocation.count) {
        result.heapSlot = allocation.offset + uint32_t(relative);
    }
    return result;
}

} // namespace pravik
