/*
 * Forwards the allocator's memory operations to Vulkan, with the device's memory properties and
 * limits read once at construction. Allocation is the one call that assembles anything, chaining
 * optional structures for dedicated memory and device addresses. Results go back to the caller
 * unchanged, and no record is kept of live or mapped memory, so pairing the calls is up to the
 * caller.
 */
#include "gfxapi/vulkan/memory/vulkan_device_memory_backend.h"

namespace pravik {

VulkanDeviceMemoryBackend::VulkanDeviceMemoryBackend(VkPhysicalDevice physicalDevice, VkDevice device,
                                                     bool deviceAddress)
    : device(device), deviceAddress(deviceAddress) {
    vkGetPhysicalDeviceMemoryProperties(physicalDevice, &properties);
    VkPhysicalDeviceProperties deviceProperties{};
    vkGetPhysicalDeviceProperties(physicalDevice, &deviceProperties);
    limits = deviceProperties.limits;
}

VkResult VulkanDeviceMemoryBackend::allocate(uint32_t memoryType, VkDeviceSize size, const DedicatedTarget& dedicated,
                                             VkDeviceMemory* memory) {
    VkMemoryAllocateInfo info{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    info.allocationSize = size;
    info.memoryTypeIndex = memoryType;
    // next points at the pNext slot to be filled next, so either optional structure can be present
    // without the other. With both, the chain runs from info to dedicatedInfo to flagsInfo.
    const void** next = &info.pNext;
    VkMemoryDedicatedAllocateInfo dedicatedInfo{VK_STRUCTURE_TYPE_MEMORY_DEDICATED_ALLOCATE_INFO};
    // Shared blocks pass an empty target and skip this structure. Vulkan lets at most one of the
    // two handles be set.
    if (dedicated.buffer != VK_NULL_HANDLE || dedicated.image != VK_NULL_HANDLE) {
        dedicatedInfo.buffer = dedicated.buffer;
        dedicatedInfo.image = dedicated.image;
        *next = &dedicatedInfo;
        next = &dedicatedInfo.pNext;
    }
    // Declared outside the condition because the chain holds its address until vkAllocateMemory
    // has read it.
    VkMemoryAllocateFlagsInfo flagsInfo{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_FLAGS_INFO};
    if (deviceAddress) {
        flagsInfo.flags = VK_MEMORY_ALLOCATE_DEVICE_ADDRESS_BIT;
        *next = &flagsInfo;
    }
    return vkAllocateMemory(device, &info, nullptr, memory);
}

void VulkanDeviceMemoryBackend::free(VkDeviceMemory memory) {
    vkFreeMemory(device, memory, nullptr);
}

// Maps the whole object from offset zero, so the address of an allocation inside it is this
// pointer plus its offset. Vulkan forbids mapping an object that is already mapped, so callers
// must keep the pointer.
VkResult VulkanDeviceMemoryBackend::map(VkDeviceMemory memory, void** data) {
    return vkMapMemory(device, memory, 0, VK_WHOLE_SIZE, 0, data);
}

void VulkanDeviceMemoryBackend::unmap(VkDeviceMemory memory) {
    vkUnmapMemory(device, memory);
}

// The range is passed on as given. For non-coherent memory the caller must already have widened it
// to nonCoherentAtomSize boundaries, and the memory must be mapped.
VkResult VulkanDeviceMemoryBackend::flush(VkDeviceMemory memory, VkDeviceSize offset, VkDeviceSize size) {
    const VkMappedMemoryRange range{VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE, nullptr, memory, offset, size};
    return vkFlushMappedMemoryRanges(device, 1, &range);
}

VkResult VulkanDeviceMemoryBackend::invalidate(VkDeviceMemory memory, VkDeviceSize offset, VkDeviceSize size) {
    const VkMappedMemoryRange range{VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE, nullptr, memory, offset, size};
    return vkInvalidateMappedMemoryRanges(device, 1, &range);
}

VkResult VulkanDeviceMemoryBackend::bindBuffer(VkBuffer buffer, VkDeviceMemory memory, VkDeviceSize offset) {
    return vkBindBufferMemory(device, buffer, memory, offset);
}

VkResult VulkanDeviceMemoryBackend::bindImage(VkImage image, VkDeviceMemory memory, VkDeviceSize offset) {
    return vkBindImageMemory(device, image, memory, offset);
}

} // namespace pravik
