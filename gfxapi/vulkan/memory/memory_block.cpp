/*
 * Maps a shared memory object on first demand and keeps that one pointer until release, which
 * unmaps before handing the memory back to its source.
 */
#include "gfxapi/vulkan/memory/memory_block.h"

namespace pravik {

VkResult MemoryBlock::mapBase(DeviceMemoryBackend& backend, void** base) {
    if (mapped == nullptr) {
        const VkResult result = backend.map(memory, &mapped);
        if (result != VK_SUCCESS) {
            mapped = nullptr;
            return result;
        }
    }
    *base = mapped;
    return VK_SUCCESS;
}

void MemoryBlock::release(DeviceMemorySource& source) {
    if (mapped != nullptr) {
        source.backend().unmap(memory);
        mapped = nullptr;
    }
    source.free(memory);
}

} // namespace pravik
