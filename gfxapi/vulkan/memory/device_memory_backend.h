#pragma once
// What the allocator needs of a device: its memory types and limits, and the native
// calls that make, free and map device memory. The real device answers through
// Vulkan; tests answer with a fake that counts and checks.
#include <volk.h>

#include <cstdint>

namespace pravik {

/// The resource a dedicated allocation is made for (at most one of the two).
struct DedicatedTarget {
    VkBuffer buffer = VK_NULL_HANDLE;
    VkImage image = VK_NULL_HANDLE;
};

class DeviceMemoryBackend {
public:
    virtual ~DeviceMemoryBackend() = default;

    virtual const VkPhysicalDeviceMemoryProperties& memoryProperties() const = 0;
    virtual VkDeviceSize bufferImageGranularity() const = 0;
    virtual VkDeviceSize nonCoherentAtomSize() const = 0;
    virtual uint32_t maxMemoryAllocationCount() const = 0;

    virtual VkResult allocate(uint32_t memoryType, VkDeviceSize size, const DedicatedTarget& dedicated,
                              VkDeviceMemory* memory) = 0;
    virtual void free(VkDeviceMemory memory) = 0;
    /// Maps the whole memory object.
    virtual VkResult map(VkDeviceMemory memory, void** data) = 0;
    virtual void unmap(VkDeviceMemory memory) = 0;
    virtual VkResult flush(VkDeviceMemory memory, VkDeviceSize offset, VkDeviceSize size) = 0;
    virtual VkResult invalidate(VkDeviceMemory memory, VkDeviceSize offset, VkDeviceSize size) = 0;
    virtual VkResult bindBuffer(VkBuffer buffer, VkDeviceMemory memory, VkDeviceSize offset) = 0;
    virtual VkResult bindImage(VkImage image, VkDeviceMemory memory, VkDeviceSize offset) = 0;
};

} // namespace pravik
