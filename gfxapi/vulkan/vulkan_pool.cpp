/*
 * Creates an allocator pool for one heap type and places buffers and textures in it. The
 * constructor maps the heap type to a memory usage, asks the device's allocator for a matching
 * memory type, and makes the pool from that type and the description's block limits. If either
 * step fails, the failure is reported and the pool handle stays null.
 */
#include "gfxapi/vulkan/vulkan_pool.h"

#include "gfxapi/vulkan/memory/vulkan_memory_allocator.h"
#include "gfxapi/vulkan/vulkan_buffer.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_result.h"
#include "gfxapi/vulkan/vulkan_texture.h"

namespace pravik {

namespace {

// The memory a buffer of the heap type would get; no preference for the rest.
MemoryUsage poolMemoryUsage(RenderHeapType heapType) {
    switch (heapType) {
    case RenderHeapType::DEFAULT: return MemoryUsage::PreferDevice;
    case RenderHeapType::UPLOAD: return MemoryUsage::HostSequentialWrite;
    case RenderHeapType::READBACK: return MemoryUsage::HostRandomAccess;
    default: return MemoryUsage::Unknown;
    }
}

} // namespace

VulkanPool::VulkanPool(VulkanDevice* device, const RenderPoolDesc& desc) : device(device) {
    uint32_t memoryType = 0;
    // No resource exists yet to narrow the choice, so every memory type bit is set and the usage
    // alone decides.
    VkResult result = device->allocator->findMemoryTypeIndex(UINT32_MAX, poolMemoryUsage(desc.heapType), &memoryType);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vmaFindMemoryTypeIndex", result);
        return;
    }
    MemoryPoolCreateInfo info;
    info.memoryType = memoryType;
    info.minBlockCount = desc.minBlockCount;
    info.maxBlockCount = desc.maxBlockCount;
    info.linear = desc.useLinearAlgorithm;
    result = device->allocator->createPool(info, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vmaCreatePool", result);
        vk = nullptr;
    }
}

VulkanPool::~VulkanPool() {
    if (vk != nullptr) {
        device->allocator->destroyPool(vk);
    }
}

// The buffer gets a plain pointer to this pool, which does not keep the pool alive.
std::unique_ptr<RenderBuffer> VulkanPool::createBuffer(const RenderBufferDesc& desc) {
    return std::make_unique<VulkanBuffer>(device, this, desc);
}

std::unique_ptr<RenderTexture> VulkanPool::createTexture(const RenderTextureDesc& desc) {
    return std::make_unique<VulkanTexture>(device, this, desc);
}

} // namespace pravik
