#include "gfxapi/d3d12/memory/d3d12_memory_block.h"

#include "gfxapi/d3d12/d3d12_com.h"
#include "gfxapi/memory/general_block_metadata.h"
#include "gfxapi/memory/linear_block_metadata.h"

namespace pravik {

namespace {
// Direct3D 12 has no page that buffers and textures may not share (heaps are kept to
// one kind of resource instead), so placement honours alignment only.
constexpr uint64_t NO_GRANULARITY = 1;
} // namespace

D3D12MemoryBlock::D3D12MemoryBlock(ID3D12Heap* heap, uint64_t size, bool linear) : heap(heap), size(size) {
    if (linear) {
        metadata = std::make_unique<LinearBlockMetadata>(size, NO_GRANULARITY);
    } else {
        metadata = std::make_unique<GeneralBlockMetadata>(size, NO_GRANULARITY);
    }
}

D3D12MemoryBlock::~D3D12MemoryBlock() {
    releaseCom(heap);
}

} // namespace pravik
