#pragma once
// Every native memory object of the allocator is made here: the count of live ones
// is kept under the device's maxMemoryAllocationCount.
#include <cstdint>

#include "gfxapi/vulkan/memory/device_memory_backend.h"

namespace pravik {

class DeviceMemorySource {
public:
    explicit DeviceMemorySource(DeviceMemoryBackend& backend) : memoryBackend(backend) {}

    /// VK_ERROR_TOO_MANY_OBJECTS once the device's limit of memory objects is reached.
    VkResult allocate(uint32_t memoryType, VkDeviceSize size, const DedicatedTarget& dedicated,
                      VkDeviceMemory* memory);
    void free(VkDeviceMemory memory);

    DeviceMemoryBackend& backend() const { return memoryBackend; }
    uint32_t liveCount() const { return live; }

private:
    DeviceMemoryBackend& memoryBackend;
    uint32_t live = 0;
};

} // namespace pravik
