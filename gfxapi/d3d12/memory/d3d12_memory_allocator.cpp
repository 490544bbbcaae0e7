/*
 * Creates Direct3D 12 resources either inside a pool's heap or with a heap of their own.
 * createResource asks the device for size and alignment, picks the custom pool or a default pool
 * made on first use, and lets wantsCommitted choose the path. The pool supplies heap properties
 * and flags on both paths, so it is looked up even for a committed resource. Default pools live
 * until the allocator is destroyed, and their allocations must be gone by then.
 */
#include "gfxapi/d3d12/memory/d3d12_memory_allocator.h"

#include "gfxapi/d3d12/d3d12_com.h"
#include "gfxapi/d3d12/d3d12_vkd3d.h"

namespace pravik {

namespace {

// A buffer below this size wastes most of a placement slot.
constexpr uint64_t SMALL_BUFFER_SIZE = D3D12_DEFAULT_RESOURCE_PLACEMENT_ALIGNMENT / 2;

// D3D12 requires both UNKNOWN values for the standard heap types; other values are for custom
// heaps only.
D3D12_HEAP_PROPERTIES blockHeapPropertiesOf(D3D12_HEAP_TYPE type) {
    D3D12_HEAP_PROPERTIES properties{};
    properties.Type = type;
    properties.CPUPageProperty = D3D12_CPU_PAGE_PROPERTY_UNKNOWN;
    properties.MemoryPoolPreference = D3D12_MEMORY_POOL_UNKNOWN;
    return properties;
}

bool isTexture(const D3D12_RESOURCE_DESC& desc) {
    return desc.Dimension != D3D12_RESOURCE_DIMENSION_BUFFER;
}

// The heap flags that limit a heap to one kind of resource mean nothing to a committed
// resource's own heap.
D3D12_HEAP_FLAGS withoutResourceLimits(D3D12_HEAP_FLAGS flags) {
    // The ALLOW_ONLY flags are combinations of these DENY bits; ALLOW_ONLY_BUFFERS, for instance,
    // is the two texture bits. Clearing the three therefore undoes any of them, while
    // CREATE_NOT_ZEROED stays.
    constexpr uint32_t limits = D3D12_HEAP_FLAG_DENY_BUFFERS | D3D12_HEAP_FLAG_DENY_RT_DS_TEXTURES |
                                D3D12_HEAP_FLAG_DENY_NON_RT_DS_TEXTURES;
    return static_cast<D3D12_HEAP_FLAGS>(static_cast<uint32_t>(flags) & ~limits);
}

} // namespace

HRESULT D3D12MemoryAllocator::create(const D3D12AllocatorDesc& desc, std::unique_ptr<D3D12MemoryAllocator>* allocator) {
    allocator->reset();
    if (desc.device == nullptr) {
        return E_INVALIDARG;
    }
    // Heaps that skip zeroing came with ID3D12Device8; an older run time refuses the flag.
    D3D12_HEAP_FLAGS heapFlags = D3D12_HEAP_FLAG_NONE;
    if ((desc.flags & D3D12AllocatorFlag::DEFAULT_POOLS_NOT_ZEROED) != 0) {
        IUnknown* device8 = nullptr;
        if (SUCCEEDED(desc.device->QueryInterface(IID_ID3D12Device8, reinterpret_cast<void**>(&device8)))) {
            heapFlags = D3D12_HEAP_FLAG_CREATE_NOT_ZEROED;
            // The interface is queried only to learn whether it exists, so the reference
            // QueryInterface added is given back at once.
            device8->Release();
        }
    }
    allocator->reset(new D3D12MemoryAllocator(desc, heapFlags));
    return S_OK;
}

D3D12MemoryAllocator::D3D12MemoryAllocator(const D3D12AllocatorDesc& desc, D3D12_HEAP_FLAGS defaultPoolHeapFlags)
    : device(desc.device), flags(desc.flags),
      defaultBlockSize(desc.preferredBlockSize != 0 ? desc.preferredBlockSize : DEFAULT_BLOCK_SIZE),
      defaultPoolHeapFlags(defaultPoolHeapFlags) {
    // This reference keeps the device alive for the pools as well, which store the pointer without
    // adding their own.
    device->AddRef();
}

D3D12MemoryAllocator::~D3D12MemoryAllocator() {
    // Heaps go before the device reference. Left to the member's own destructor, the pools would
    // be destroyed only after the release below.
    defaultPools.clear();
    releaseCom(device);
}

// The lock spans both lookup and creation, so two threads asking for the same heap type and kind
// get one pool. The returned pointer stays valid after unlocking because entries are removed only
// in the destructor.
D3D12MemoryPool* D3D12MemoryAllocator::defaultPool(D3D12_HEAP_TYPE heapType, ResourceKind kind) {
    std::lock_guard<std::mutex> lock(defaultPoolsMutex);
    std::unique_ptr<D3D12MemoryPool>& pool = defaultPools[{heapType, kind}];
    if (pool == nullptr) {
        D3D12PoolDesc desc;
        desc.heapProperties = blockHeapPropertiesOf(heapType);
        uint32_t heapFlags = defaultPoolHeapFlags;
        switch (kind) {
        case ResourceKind::Buffer:
            heapFlags |= D3D12_HEAP_FLAG_ALLOW_ONLY_BUFFERS;
            break;
        case ResourceKind::TargetTexture:
            heapFlags |= D3D12_HEAP_FLAG_ALLOW_ONLY_RT_DS_TEXTURES;
            break;
        case ResourceKind::OtherTexture:
            heapFlags |= D3D12_HEAP_FLAG_ALLOW_ONLY_NON_RT_DS_TEXTURES;
            break;
        }
        desc.heapFlags = static_cast<D3D12_HEAP_FLAGS>(heapFlags);
        desc.blockSize = defaultBlockSize;
        pool = std::make_unique<D3D12MemoryPool>(device, desc);
    }
    return pool.get();
}

// The order of the tests matters: a request flag, ALWAYS_COMMITTED or too large an alignment
// overrides even a custom pool, while the MSAA, small buffer and size rules apply to default pools
// only.
bool D3D12MemoryAllocator::wantsCommitted(const D3D12AllocationDesc& allocationDesc,
                                          const D3D12_RESOURCE_DESC& resourceDesc,
                                          const D3D12_RESOURCE_ALLOCATION_INFO& info) const {
    if ((allocationDesc.flags & D3D12AllocationFlag::COMMITTED) != 0 ||
        (flags & D3D12AllocatorFlag::ALWAYS_COMMITTED) != 0 || info.Alignment > D3D12MemoryPool::HEAP_ALIGNMENT) {
        return true;
    }
    if (allocationDesc.customPool != nullptr) {
        return false;
    }
    if ((flags & D3D12AllocatorFlag::MSAA_TEXTURES_ALWAYS_COMMITTED) != 0 && isTexture(resourceDesc) &&
        resourceDesc.SampleDesc.Count > 1) {
        return true;
    }
    // For a buffer, Width is its length in bytes. The reported allocation size would not serve
    // here, as it is already rounded up to 64 KiB: a 20,000-byte buffer reports 65,536.
    if ((flags & D3D12AllocatorFlag::DONT_PREFER_SMALL_BUFFERS_COMMITTED) == 0 && !isTexture(resourceDesc) &&
        resourceDesc.Width < SMALL_BUFFER_SIZE) {
        return true;
    }
    // With the default 64 MiB block, exactly 32 MiB is still placed and anything larger is
    // committed.
    return info.SizeInBytes > defaultBlockSize / 2;
}

HRESULT D3D12MemoryAllocator::createCommitted(const D3D12_HEAP_PROPERTIES& heapProperties, D3D12_HEAP_FLAGS heapFlags,
                                              const D3D12_RESOURCE_DESC& resourceDesc,
                                              D3D12_RESOURCE_STATES initialState, const D3D12_CLEAR_VALUE* clearValue,
                                              uint64_t size, std::unique_ptr<D3D12Allocation>* allocation,
                                              ID3D12Resource** resource) {
    // A local pointer receives the resource so that the caller's outputs change only on success.
    ID3D12Resource* made = nullptr;
    const HRESULT result =
        device->CreateCommittedResource(&heapProperties, withoutResourceLimits(heapFlags), &resourceDesc, initialState,
                                        clearValue, IID_ID3D12Resource, reinterpret_cast<void**>(&made));
    if (FAILED(result)) {
        return result;
    }
    *allocation = std::make_unique<D3D12Allocation>(size);
    *resource = made;
    return S_OK;
}

HRESULT D3D12MemoryAllocator::createResource(const D3D12AllocationDesc& allocationDesc,
                                             const D3D12_RESOURCE_DESC& resourceDesc,
                                             D3D12_RESOURCE_STATES initialState, const D3D12_CLEAR_VALUE* clearValue,
                                             std::unique_ptr<D3D12Allocation>* allocation,
                                             ID3D12Resource** resource) {
    allocation->reset();
    *resource = nullptr;
    const D3D12_RESOURCE_ALLOCATION_INFO info = resourceAllocationInfo(device, resourceDesc);
    // The run time answers an unusable description with a size of all ones.
    if (info.SizeInBytes == 0 || info.SizeInBytes == UINT64_MAX) {
        return E_INVALIDARG;
    }
    // A custom pool is used as given, whatever the kind of resource; only default pools are split
    // by kind.
    D3D12MemoryPool* pool = allocationDesc.customPool;
    if (pool == nullptr) {
        ResourceKind kind = ResourceKind::Buffer;
        if (isTexture(resourceDesc)) {
            constexpr uint32_t targetFlags =
                D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET | D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL;
            kind = (resourceDesc.Flags & targetFlags) != 0 ? ResourceKind::TargetTexture : ResourceKind::OtherTexture;
        }
        pool = defaultPool(allocationDesc.heapType, kind);
    }
    const D3D12PoolDesc& poolDesc = pool->desc();
    if (wantsCommitted(allocationDesc, resourceDesc, info)) {
        return createCommitted(poolDesc.heapProperties, poolDesc.heapFlags, resourceDesc, initialState, clearValue,
                               info.SizeInBytes, allocation, resource);
    }

    D3D12PlacedRange range;
    HRESULT result = pool->allocate(info.SizeInBytes, info.Alignment, &range);
    if (FAILED(result)) {
        // The caller chose this pool's limits, so its failure is reported instead of being hidden
        // by a committed resource.
        if (allocationDesc.customPool != nullptr) {
            return result;
        }
        // A default pool that cannot grow (or a heap type the run time has no heaps
        // of) still has the committed path.
        return createCommitted(poolDesc.heapProperties, poolDesc.heapFlags, resourceDesc, initialState, clearValue,
                               info.SizeInBytes, allocation, resource);
    }
    // The allocation is built before the resource so that it owns the range during
    // CreatePlacedResource, and the early return below needs no explicit free.
    auto placed = std::make_unique<D3D12Allocation>(pool, range.block, range.offset, range.handle, info.SizeInBytes);
    ID3D12Resource* made = nullptr;
    result = device->CreatePlacedResource(range.block->heap, range.offset, &resourceDesc, initialState, clearValue,
                                          IID_ID3D12Resource, reinterpret_cast<void**>(&made));
    if (FAILED(result)) {
        return result; // the allocation gives its range back as it goes
    }
    *allocation = std::move(placed);
    *resource = made;
    return S_OK;
}

HRESULT D3D12MemoryAllocator::createPool(const D3D12PoolDesc& desc, std::unique_ptr<D3D12MemoryPool>* pool) {
    pool->reset();
    if (desc.maxBlockCount != 0 && desc.minBlockCount > desc.maxBlockCount) {
        return E_INVALIDARG;
    }
    // The pool needs a non-zero block size, so the default is filled into a copy and the caller's
    // description stays unchanged.
    D3D12PoolDesc resolved = desc;
    if (resolved.blockSize == 0) {
        resolved.blockSize = defaultBlockSize;
    }
    auto made = std::make_unique<D3D12MemoryPool>(device, resolved);
    // On failure, made goes out of scope and releases the blocks already created.
    const HRESULT result = made->createMinBlocks();
    if (FAILED(result)) {
        return result;
    }
    *pool = std::move(made);
    return S_OK;
}

// Takes the allocator's lock and then each pool's inside blockCount. Pools never take the
// allocator's lock, so the order cannot be reversed.
size_t D3D12MemoryAllocator::defaultPoolBlockCount() const {
    std::lock_guard<std::mutex> lock(defaultPoolsMutex);
    size_t count = 0;
    for (const auto& entry : defaultPools) {
        count += entry.second->blockCount();
    }
    return count;
}

} // namespace pravik
