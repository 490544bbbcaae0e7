#include "gfxapi/d3d12/d3d12_descriptor_heap_allocator.h"

#include "gfxapi/d3d12/d3d12_result.h"

namespace pravik {

namespace {

// The heap-start getters return a structure. A Windows C++ compiler passes the address
// of the result after `this` and the implementation (vkd3d off Windows) expects that,
// but a GCC-built call to a method declared as returning the structure by value does
// not pass it: the getters are called through their table slots in the explicit form.
#ifndef _WIN32
template <typename Handle> Handle heapStart(ID3D12DescriptorHeap* heap, size_t slot) {
    using Getter = Handle*(D3D12_NATIVE_CALL*)(ID3D12DescriptorHeap*, Handle*);
    Getter getter = (*reinterpret_cast<Getter**>(heap))[slot];
    Handle handle = {};
    getter(heap, &handle);
    return handle;
}

// Their places in ID3D12DescriptorHeap's table: IUnknown (3), ID3D12Object (4),
// ID3D12DeviceChild (1), GetDesc, then the two getters.
constexpr size_t CPU_HEAP_START_SLOT = 9;
constexpr size_t GPU_HEAP_START_SLOT = 10;

D3D12_CPU_DESCRIPTOR_HANDLE cpuHeapStart(ID3D12DescriptorHeap* heap) {
    return heapStart<D3D12_CPU_DESCRIPTOR_HANDLE>(heap, CPU_HEAP_START_SLOT);
}

D3D12_GPU_DESCRIPTOR_HANDLE gpuHeapStart(ID3D12DescriptorHeap* heap) {
    return heapStart<D3D12_GPU_DESCRIPTOR_HANDLE>(heap, GPU_HEAP_START_SLOT);
}
#else
D3D12_CPU_DESCRIPTOR_HANDLE cpuHeapStart(ID3D12DescriptorHeap* heap) {
    return heap->GetCPUDescriptorHandleForHeapStart();
}

D3D12_GPU_DESCRIPTOR_HANDLE gpuHeapStart(ID3D12DescriptorHeap* heap) {
    return heap->GetGPUDescriptorHandleForHeapStart();
}
#endif

} // namespace

bool isShaderVisible(D3D12_DESCRIPTOR_HEAP_TYPE type) { return type < D3D12_DESCRIPTOR_HEAP_TYPE_RTV; }

D3D12DescriptorHeapAllocator::D3D12DescriptorHeapAllocator(D3D12Device* device, ID3D12Device* d3d, uint32_t heapSize,
                                                           D3D12_DESCRIPTOR_HEAP_TYPE type)
    : heapSize(heapSize), device(device) {
    if (d3d == nullptr) {
        return;
    }
    descriptorHandleIncrement = d3d->GetDescriptorHandleIncrementSize(type);

    D3D12_DESCRIPTOR_HEAP_DESC desc = {};
    desc.Type = type;
    desc.NumDescriptors = heapSize;
    desc.Flags = isShaderVisible(type) ? D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE : D3D12_DESCRIPTOR_HEAP_FLAG_NONE;
    desc.NodeMask = 0;
    const HRESULT result =
        d3d->CreateDescriptorHeap(&desc, __uuidof(ID3D12DescriptorHeap), reinterpret_cast<void**>(&heap));
    if (FAILED(result)) {
        reportD3D12Failure("CreateDescriptorHeap", result);
        heap = nullptr;
        return;
    }

    cpuHandleStart = cpuHeapStart(heap);
    if (isShaderVisible(type)) {
        gpuHandleStart = gpuHeapStart(heap);
    }
    std::lock_guard lock(mutex);
    freeRanges.reset(heapSize);
}

D3D12DescriptorHeapAllocator::~D3D12DescriptorHeapAllocator() {
    if (heap != nullptr) {
        heap->Release();
    }
}

uint32_t D3D12DescriptorHeapAllocator::allocate(uint32_t count) {
    std::lock_guard lock(mutex);
    return freeRanges.allocate(count);
}

void D3D12DescriptorHeapAllocator::free(uint32_t offset, uint32_t count) {
    std::lock_guard lock(mutex);
    freeRanges.free(offset, count);
}

uint32_t D3D12DescriptorHeapAllocator::freeCount() const {
    std::lock_guard lock(mutex);
    return freeRanges.freeCount();
}

D3D12_CPU_DESCRIPTOR_HANDLE D3D12DescriptorHeapAllocator::getCPUHandleAt(uint32_t index) const {
    return {cpuHandleStart.ptr + uint64_t(index) * descriptorHandleIncrement};
}

D3D12_GPU_DESCRIPTOR_HANDLE D3D12DescriptorHeapAllocator::getGPUHandleAt(uint32_t index) const {
    return {gpuHandleStart.ptr + uint64_t(index) * descriptorHandleIncrement};
}

} // namespace pravik
