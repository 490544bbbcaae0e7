#pragma once
// Buffers of the Vulkan back end and their typed texel-buffer views. Memory comes from
// the device's allocator (or a pool of it); the description's flags decide the usage
// bits and the kind of memory.
#include "gfxapi/render_interface.h"
#include "gfxapi/vulkan/memory/memory_allocation.h"

#include <volk.h>

namespace pravik {

struct VulkanDevice;
struct VulkanPool;

// The Vulkan usage of a buffer description: its flag bits, the transfer directions of
// its heap, and device addresses where the device offers them.
VkBufferUsageFlags vulkanBufferUsage(const RenderBufferDesc& desc, bool bufferDeviceAddress);

struct VulkanBuffer : RenderBuffer {
    VkBuffer vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    VulkanPool* pool = nullptr;
    MemoryAllocation* allocation = nullptr;
    MemoryAllocationInfo allocationInfo;
    RenderBufferDesc desc;
    uint32_t barrierStages = 0; // of the last barrier; the command list keeps it

    VulkanBuffer(VulkanDevice* device, VulkanPool* pool, const RenderBufferDesc& desc);
    ~VulkanBuffer() override;

    // Maps the whole allocation; the arguments are not used. Null on failure.
    void* map(uint32_t subresource, const RenderRange* readRange) override;
    void unmap(uint32_t subresource, const RenderRange* writtenRange) override;
    std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat format) override;
    void setName(const std::string& name) override;
    uint64_t getDeviceAddress() const override;
};

struct VulkanBufferFormattedView : RenderBufferFormattedView {
    VkBufferView vk = VK_NULL_HANDLE;
    VulkanBuffer* buffer = nullptr;

    // A texel-buffer view over the whole buffer.
    VulkanBufferFormattedView(VulkanBuffer* buffer, RenderFormat format);
    ~VulkanBufferFormattedView() override;
};

} // namespace pravik
