#pragma once
// One block of a Direct3D 12 memory pool: an ID3D12Heap and the bookkeeping of the
// byte ranges placed resources take in it.
#include <cstdint>
#include <memory>

#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/memory/block_metadata.h"

namespace pravik {

struct D3D12MemoryBlock {
    ID3D12Heap* heap = nullptr;
    uint64_t size = 0;
    std::unique_ptr<BlockMetadata> metadata;

    D3D12MemoryBlock(ID3D12Heap* heap, uint64_t size, bool linear);
    ~D3D12MemoryBlock();
    D3D12MemoryBlock(const D3D12MemoryBlock&) = delete;
    D3D12MemoryBlock& operator=(const D3D12MemoryBlock&) = delete;
};

} // namespace pravik
