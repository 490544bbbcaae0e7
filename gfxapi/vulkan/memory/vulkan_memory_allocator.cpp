/*
 * Creates buffers and images together with their memory, and destroys them as a pair. Creation
 * runs in a fixed order: make the resource, ask the driver what it needs, allocate, then bind. A
 * failure at any step undoes the earlier ones and leaves both output handles null, so a caller
 * never receives half a pair. The placement itself is left to the wrapped allocator, while the
 * device handle kept here serves the resource calls.
 */
#include "gfxapi/vulkan/memory/vulkan_memory_allocator.h"

#include "gfxapi/vulkan/memory/vulkan_device_memory_backend.h"

namespace pravik {

VulkanMemoryAllocator::VulkanMemoryAllocator(const VulkanMemoryAllocatorCreateInfo& info)
    : device(info.device),
      allocator(std::make_unique<VulkanDeviceMemoryBackend>(info.physicalDevice, info.device, info.bufferDeviceAddress),
                info.preferredBlockSize) {}

// Takes a ready-made backend for the memory calls. Resources are still created, queried and
// destroyed through device, so the backend has to work with handles from that device.
VulkanMemoryAllocator::VulkanMemoryAllocator(VkDevice device, std::unique_ptr<DeviceMemoryBackend> backend,
                                             VkDeviceSize preferredBlockSize)
    : device(device), allocator(std::move(backend), preferredBlockSize) {}

VkResult VulkanMemoryAllocator::createBuffer(const VkBufferCreateInfo& bufferInfo, const AllocationCreateInfo& createInfo,
                                             VkBuffer* buffer, MemoryAllocation** allocation,
                                             MemoryAllocationInfo* allocationInfo) {
    *buffer = VK_NULL_HANDLE;
    *allocation = nullptr;
    VkResult result = vkCreateBuffer(device, &bufferInfo, nullptr, buffer);
    if (result != VK_SUCCESS) {
        *buffer = VK_NULL_HANDLE;
        return result;
    }
    VkBufferMemoryRequirementsInfo2 requirementsInfo{VK_STRUCTURE_TYPE_BUFFER_MEMORY_REQUIREMENTS_INFO_2};
    requirementsInfo.buffer = *buffer;
    // Chained behind the requirements so that one query fills both. The remaining fields start at
    // zero, which reads as neither preferred nor required if the driver does not write them.
    VkMemoryDedicatedRequirements dedicated{VK_STRUCTURE_TYPE_MEMORY_DEDICATED_REQUIREMENTS};
    VkMemoryRequirements2 requirements{VK_STRUCTURE_TYPE_MEMORY_REQUIREMENTS_2, &dedicated};
    // volk exposes Vulkan commands as function pointers, which stay null when the command could
    // not be loaded, so this is a check at run time.
    if (vkGetBufferMemoryRequirements2 != nullptr) {
        vkGetBufferMemoryRequirements2(device, &requirementsInfo, &requirements);
    } else {
        // A loader without the 1.1 query: no word on dedicated memory.
        vkGetBufferMemoryRequirements(device, *buffer, &requirements.memoryRequirements);
    }

    MemoryRequest request;
    request.requirements = requirements.memoryRequirements;
    // Buffers count as linear resources, which matters where bufferImageGranularity keeps linear
    // and optimal neighbours apart in a block.
    request.kind = SuballocationKind::Linear;
    // Filled in whatever the driver prefers, because createInfo can also ask for dedicated memory
    // and that allocation must name its resource.
    request.target.buffer = *buffer;
    request.prefersDedicated = dedicated.prefersDedicatedAllocation == VK_TRUE;
    request.requiresDedicated = dedicated.requiresDedicatedAllocation == VK_TRUE;
    result = allocator.allocate(request, createInfo, allocation);
    if (result == VK_SUCCESS) {
        result = allocator.bindBuffer(*allocation, *buffer);
    }
    // Reached when either the allocation or the binding failed; in the second case there is live
    // memory to give back as well as the buffer.
    if (result != VK_SUCCESS) {
        allocator.free(*allocation);
        vkDestroyBuffer(device, *buffer, nullptr);
        *allocation = nullptr;
        *buffer = VK_NULL_HANDLE;
        return result;
    }
    if (allocationInfo != nullptr) {
        *allocationInfo = allocator.allocationInfo(*allocation);
    }
    return VK_SUCCESS;
}

// The buffer goes first, so its range cannot be handed to another resource while the buffer still
// exists. The allocation is freed even when the buffer handle is null.
void VulkanMemoryAllocator::destroyBuffer(VkBuffer buffer, MemoryAllocation* allocation) {
    if (buffer != VK_NULL_HANDLE) {
        vkDestroyBuffer(device, buffer, nullptr);
    }
    allocator.free(allocation);
}

// Follows the same steps and the same undoing as createBuffer; the differences are the image
// queries and the suballocation kind.
VkResult VulkanMemoryAllocator::createImage(const VkImageCreateInfo& imageInfo, const AllocationCreateInfo& createInfo,
                                            VkImage* image, MemoryAllocation** allocation,
                                            MemoryAllocationInfo* allocationInfo) {
    *image = VK_NULL_HANDLE;
    *allocation = nullptr;
    VkResult result = vkCreateImage(device, &imageInfo, nullptr, image);
    if (result != VK_SUCCESS) {
        *image = VK_NULL_HANDLE;
        return result;
    }
    VkImageMemoryRequirementsInfo2 requirementsInfo{VK_STRUCTURE_TYPE_IMAGE_MEMORY_REQUIREMENTS_INFO_2};
    requirementsInfo.image = *image;
    VkMemoryDedicatedRequirements dedicated{VK_STRUCTURE_TYPE_MEMORY_DEDICATED_REQUIREMENTS};
    VkMemoryRequirements2 requirements{VK_STRUCTURE_TYPE_MEMORY_REQUIREMENTS_2, &dedicated};
    // In the fallback branch the dedicated flags stay false, so the image is treated as having no
    // need of its own memory object.
    if (vkGetImageMemoryRequirements2 != nullptr) {
        vkGetImageMemoryRequirements2(device, &requirementsInfo, &requirements);
    } else {
        vkGetImageMemoryRequirements(device, *image, &requirements.memoryRequirements);
    }

    MemoryRequest request;
    request.requirements = requirements.memoryRequirements;
    // A linear image is laid out in memory like a buffer and shares its kind. Any other tiling is
    // treated as optimal, so the allocator can keep it off granularity pages that hold linear
    // resources.
    request.kind = imageInfo.tiling == VK_IMAGE_TILING_LINEAR ? SuballocationKind::Linear : SuballocationKind::Optimal;
    request.target.image = *image;
    request.prefersDedicated = dedicated.prefersDedicatedAllocation == VK_TRUE;
    request.requiresDedicated = dedicated.requiresDedicatedAllocation == VK_TRUE;
    result = allocator.allocate(request, createInfo, allocation);
    if (result == VK_SUCCESS) {
        result = allocator.bindImage(*allocation, *image);
    }
    if (result != VK_SUCCESS) {
        allocator.free(*allocation);
        vkDestroyImage(device, *image, nullptr);
        *allocation = nullptr;
        *image = VK_NULL_HANDLE;
        return result;
    }
    // The details are optional: passing null skips them, and they are written only after binding
    // has succeeded.
    if (allocationInfo != nullptr) {
        *allocationInfo = allocator.allocationInfo(*allocation);
    }
    return VK_SUCCESS;
}

// Keeps the order of destroyBuffer: the image first, then the memory under it.
void VulkanMemoryAllocator::destroyImage(VkImage image, MemoryAllocation* allocation) {
    if (image != VK_NULL_HANDLE) {
        vkDestroyImage(device, image, nullptr);
    }
    allocator.free(allocation);
}

} // namespace pravik
