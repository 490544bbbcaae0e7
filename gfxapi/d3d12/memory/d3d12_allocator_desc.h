#pragma once
// The settings records of the Direct3D 12 memory allocator: how the allocator, each
// allocation and each custom pool are asked for. The flag values are those of the
// D3D12 Memory Allocator, whose settings the device passes unchanged.
#include <cstdint>

#include "gfxapi/d3d12/d3d12_native.h"

namespace pravik {

namespace D3D12AllocatorFlag {
constexpr uint32_t NONE = 0x0;
// Every resource gets its own heap.
constexpr uint32_t ALWAYS_COMMITTED = 0x2;
// The default pools' heaps are made with D3D12_HEAP_FLAG_CREATE_NOT_ZEROED where the
// run time knows that flag.
constexpr uint32_t DEFAULT_POOLS_NOT_ZEROED = 0x4;
constexpr uint32_t MSAA_TEXTURES_ALWAYS_COMMITTED = 0x8;
// Without it, buffers smaller than half the placement alignment get their own heap,
// as placing them would waste most of a 64 KiB slot.
constexpr uint32_t DONT_PREFER_SMALL_BUFFERS_COMMITTED = 0x10;
} // namespace D3D12AllocatorFlag

namespace D3D12AllocationFlag {
constexpr uint32_t NONE = 0x0;
constexpr uint32_t COMMITTED = 0x1;
} // namespace D3D12AllocationFlag

namespace D3D12PoolFlag {
constexpr uint32_t NONE = 0x0;
constexpr uint32_t ALGORITHM_LINEAR = 0x1;
} // namespace D3D12PoolFlag

class D3D12MemoryPool;

struct D3D12AllocatorDesc {
    uint32_t flags = D3D12AllocatorFlag::NONE;
    ID3D12Device* device = nullptr;
    // Null without DXGI; kept for the adapter's memory budget, which is not read here.
    IUnknown* adapter = nullptr;
    // 0 takes the default block size.
    uint64_t preferredBlockSize = 0;
};

struct D3D12AllocationDesc {
    uint32_t flags = D3D12AllocationFlag::NONE;
    D3D12_HEAP_TYPE heapType = D3D12_HEAP_TYPE_DEFAULT;
    // When set, the allocation comes from this pool and heapType is not read.
    D3D12MemoryPool* customPool = nullptr;
};

struct D3D12PoolDesc {
    uint32_t flags = D3D12PoolFlag::NONE;
    D3D12_HEAP_PROPERTIES heapProperties{};
    D3D12_HEAP_FLAGS heapFlags = D3D12_HEAP_FLAG_NONE;
    // 0 takes the allocator's default block size.
    uint64_t blockSize = 0;
    uint32_t minBlockCount = 0;
    // 0 means no limit.
    uint32_t maxBlockCount = 0;
};

} // namespace pravik
