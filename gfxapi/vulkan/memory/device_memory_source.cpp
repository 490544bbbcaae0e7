/*
 * Forwards creation and release of memory to the backend while counting live objects; only
 * successful calls are counted, so each object must be freed exactly once to keep the count right.
 */
#include "gfxapi/vulkan/memory/device_memory_source.h"

namespace pravik {

VkResult DeviceMemorySource::allocate(uint32_t memoryType, VkDeviceSize size, const DedicatedTarget& dedicated,
                                      VkDeviceMemory* memory) {
    if (live >= memoryBackend.maxMemoryAllocationCount()) {
        return VK_ERROR_TOO_MANY_OBJECTS;
    }
    const VkResult result = memoryBackend.allocate(memoryType, size, dedicated, memory);
    if (result == VK_SUCCESS) {
        ++live;
    }
    return result;
}

void DeviceMemorySource::free(VkDeviceMemory memory) {
    memoryBackend.free(memory);
    --live;
}

} // namespace pravik
