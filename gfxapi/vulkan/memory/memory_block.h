#pragma once
// One native memory object shared by many allocations. Once mapped it stays mapped
// until it is freed, so mapping an allocation is a pointer offset.
#include <memory>

#include "gfxapi/memory/block_metadata.h"
#include "gfxapi/vulkan/memory/device_memory_source.h"

namespace pravik {

class MemoryBlock {
public:
    MemoryBlock(VkDeviceMemory memory, VkDeviceSize size, std::unique_ptr<BlockMetadata> metadata)
        : memory(memory), size(size), metadata(std::move(metadata)) {}

    /// The block's base address, mapping it on first use.
    VkResult mapBase(DeviceMemoryBackend& backend, void** base);
    /// Unmaps and frees the memory object.
    void release(DeviceMemorySource& source);

    const VkDeviceMemory memory;
    const VkDeviceSize size;
    const std::unique_ptr<BlockMetadata> metadata;

private:
    void* mapped = nullptr;
};

} // namespace pravik
