#pragma once
// One device-wide descriptor heap and the thread-safe best-fit allocator of its slots.
// Descriptor sets take contiguous ranges from the CBV/SRV/UAV and sampler heaps;
// framebuffers take single slots from the render-target and depth-stencil heaps.
#include <mutex>

#include "gfxapi/d3d12/d3d12_descriptor_free_ranges.h"
#include "gfxapi/d3d12/d3d12_native.h"

namespace pravik {

struct D3D12Device;

// CBV/SRV/UAV and sampler heaps are read by shaders; render-target and depth-stencil
// heaps are not.
bool isShaderVisible(D3D12_DESCRIPTOR_HEAP_TYPE type);

struct D3D12DescriptorHeapAllocator {
    ID3D12DescriptorHeap* heap = nullptr;
    uint32_t heapSize = 0;
    D3D12Device* device = nullptr;
    D3D12_CPU_DESCRIPTOR_HANDLE cpuHandleStart = {};
    D3D12_GPU_DESCRIPTOR_HANDLE gpuHandleStart = {}; // shader-visible heaps only
    uint32_t descriptorHandleIncrement = 0;

    // Creates the heap on d3d (the owning device's ID3D12Device). When the heap cannot be
    // made the failure is reported and no slot can ever be allocated.
    D3D12DescriptorHeapAllocator(D3D12Device* device, ID3D12Device* d3d, uint32_t heapSize,
                                 D3D12_DESCRIPTOR_HEAP_TYPE type);
    ~D3D12DescriptorHeapAllocator();

    D3D12DescriptorHeapAllocator(const D3D12DescriptorHeapAllocator&) = delete;
    D3D12DescriptorHeapAllocator& operator=(const D3D12DescriptorHeapAllocator&) = delete;

    // The first slot of count free ones, or D3D12_NO_DESCRIPTOR_RANGE.
    uint32_t allocate(uint32_t count);
    // Returns a range taken by allocate; see D3D12DescriptorFreeRanges::free.
    void free(uint32_t offset, uint32_t count);
    uint32_t freeCount() const;

    D3D12_CPU_DESCRIPTOR_HANDLE getCPUHandleAt(uint32_t index) const;
    D3D12_GPU_DESCRIPTOR_HANDLE getGPUHandleAt(uint32_t index) const;

private:
    mutable std::mutex mutex;
    D3D12DescriptorFreeRanges freeRanges;
};

} // namespace pravik
