#pragma once
// The device's memory allocator for buffers and images: each creation makes the
// resource, asks for its requirements (dedicated ones included), places its memory
// and binds it, in one call.
#include <memory>

#include "gfxapi/vulkan/memory/memory_allocator.h"

namespace pravik {

struct VulkanMemoryAllocatorCreateInfo {
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    // The instance and the API version the device was made for: every call this
    // allocator makes is core in 1.1, so it reads neither.
    VkInstance instance = VK_NULL_HANDLE;
    uint32_t apiVersion = VK_API_VERSION_1_2;
    bool bufferDeviceAddress = false; // memory may back buffers whose device address is taken
    VkDeviceSize preferredBlockSize = 0;
};

class VulkanMemoryAllocator {
public:
    explicit VulkanMemoryAllocator(const VulkanMemoryAllocatorCreateInfo& info);
    /// For tests: the same allocator over another backend.
    VulkanMemoryAllocator(VkDevice device, std::unique_ptr<DeviceMemoryBackend> backend,
                          VkDeviceSize preferredBlockSize = 0);

    /// Creates the buffer and its memory and binds them. On failure nothing is left
    /// behind and the handles are null. `createInfo.minAlignment` raises the alignment.
    VkResult createBuffer(const VkBufferCreateInfo& bufferInfo, const AllocationCreateInfo& createInfo, VkBuffer* buffer,
                          MemoryAllocation** allocation, MemoryAllocationInfo* allocationInfo);
    void destroyBuffer(VkBuffer buffer, MemoryAllocation* allocation);
    VkResult createImage(const VkImageCreateInfo& imageInfo, const AllocationCreateInfo& createInfo, VkImage* image,
                         MemoryAllocation** allocation, MemoryAllocationInfo* allocationInfo);
    void destroyImage(VkImage image, MemoryAllocation* allocation);

    VkResult map(MemoryAllocation* allocation, void** data) { return allocator.map(allocation, data); }
    void unmap(MemoryAllocation* allocation) { allocator.unmap(allocation); }
    MemoryAllocationInfo allocationInfo(const MemoryAllocation* allocation) const {
        return allocator.allocationInfo(allocation);
    }
    VkResult findMemoryTypeIndex(uint32_t memoryTypeBits, MemoryUsage usage, uint32_t* memoryType) const {
        return allocator.findMemoryTypeIndex(memoryTypeBits, usage, memoryType);
    }
    VkResult createPool(const MemoryPoolCreateInfo& info, MemoryPool** pool) { return allocator.createPool(info, pool); }
    void destroyPool(MemoryPool* pool) { allocator.destroyPool(pool); }
    AllocatorStatistics statistics() const { return allocator.statistics(); }
    MemoryAllocator& memory() { return allocator; }

private:
    VkDevice device;
    MemoryAllocator allocator;
};

} // namespace pravik
