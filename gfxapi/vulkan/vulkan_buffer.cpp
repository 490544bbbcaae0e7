/*
 * Creates buffers together with their memory, turning the description's flags into Vulkan usage
 * bits and its heap type into a memory preference for the device's allocator. Creation happens in
 * the constructors and a failure is reported, not thrown, leaving null handles that the other
 * methods test before they act. Formatted views are made from a buffer and keep a plain pointer to
 * it, so they must be destroyed first.
 */
#include "gfxapi/vulkan/vulkan_buffer.h"

#include "gfxapi/vulkan/memory/vulkan_memory_allocator.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_format.h"
#include "gfxapi/vulkan/vulkan_pool.h"
#include "gfxapi/vulkan/vulkan_result.h"

namespace pravik {

// Flags add up, so one buffer can serve several roles. With device addresses enabled, VERTEX plus
// ACCELERATION_STRUCTURE_INPUT on the default heap gives the vertex, build-input, device-address
// and both transfer bits.
VkBufferUsageFlags vulkanBufferUsage(const RenderBufferDesc& desc, bool bufferDeviceAddress) {
    const uint32_t flags = desc.flags;
    VkBufferUsageFlags usage = 0;
    if (flags & RenderBufferFlag::VERTEX) {
        usage |= VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    }
    if (flags & RenderBufferFlag::INDEX) {
        usage |= VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
    }
    if (flags & RenderBufferFlag::STORAGE) {
        usage |= VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    }
    if (flags & RenderBufferFlag::CONSTANT) {
        usage |= VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
    }
    // Formatted access goes through texel buffers: reading is allowed for each formatted buffer,
    // shader writes only if STORAGE is set as well.
    if (flags & RenderBufferFlag::FORMATTED) {
        usage |= VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT;
        if (flags & RenderBufferFlag::STORAGE) {
            usage |= VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT;
        }
    }
    if (flags & RenderBufferFlag::ACCELERATION_STRUCTURE) {
        usage |= VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_STORAGE_BIT_KHR;
    }
    if (flags & RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT) {
        usage |= VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_BUILD_INPUT_READ_ONLY_BIT_KHR;
    }
    // Vulkan has no usage bit of its own for scratch memory; it asks for a storage buffer with a
    // device address, and the address bit is added below.
    if (flags & RenderBufferFlag::ACCELERATION_STRUCTURE_SCRATCH) {
        usage |= VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    }
    if (flags & RenderBufferFlag::SHADER_BINDING_TABLE) {
        usage |= VK_BUFFER_USAGE_SHADER_BINDING_TABLE_BIT_KHR;
    }
    constexpr uint32_t addressed = RenderBufferFlag::CONSTANT | RenderBufferFlag::ACCELERATION_STRUCTURE |
                                   RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT |
                                   RenderBufferFlag::ACCELERATION_STRUCTURE_SCRATCH |
                                   RenderBufferFlag::SHADER_BINDING_TABLE;
    // The address bit may be requested only where the device enabled the feature, so without it
    // the buffer is still created, just without the bit. A buffer flagged only VERTEX does not get
    // it either way.
    if (bufferDeviceAddress && (flags & addressed)) {
        usage |= VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT;
    }
    // Copy directions follow the heap: upload buffers are only copied from, readback buffers only
    // copied to, and the two device heaps allow both.
    switch (desc.heapType) {
    case RenderHeapType::DEFAULT:
    case RenderHeapType::GPU_UPLOAD: usage |= VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT; break;
    case RenderHeapType::UPLOAD: usage |= VK_BUFFER_USAGE_TRANSFER_SRC_BIT; break;
    case RenderHeapType::READBACK: usage |= VK_BUFFER_USAGE_TRANSFER_DST_BIT; break;
    default: break;
    }
    return usage;
}

namespace {

// Separates the host's access patterns: upload memory is written in order, while readback memory
// is also read by the CPU and so asks for random access.
MemoryUsage bufferMemoryUsage(RenderHeapType heapType) {
    switch (heapType) {
    case RenderHeapType::DEFAULT: return MemoryUsage::PreferDevice;
    case RenderHeapType::UPLOAD: return MemoryUsage::HostSequentialWrite;
    case RenderHeapType::READBACK: return MemoryUsage::HostRandomAccess;
    case RenderHeapType::GPU_UPLOAD: return MemoryUsage::DeviceHostVisible;
    default: return MemoryUsage::Unknown;
    }
}

} // namespace

VulkanBuffer::VulkanBuffer(VulkanDevice* device, VulkanPool* pool, const RenderBufferDesc& desc)
    : device(device), pool(pool), desc(desc) {
    VkBufferCreateInfo bufferInfo = {};
    bufferInfo.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    bufferInfo.size = desc.size;
    bufferInfo.usage = vulkanBufferUsage(desc, device->capabilities.bufferDeviceAddress);
    bufferInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;

    AllocationCreateInfo createInfo;
    createInfo.usage = bufferMemoryUsage(desc.heapType);
    createInfo.dedicated = desc.committed;
    createInfo.pool = pool != nullptr ? pool->vk : nullptr;
    if (desc.flags & RenderBufferFlag::SHADER_BINDING_TABLE) {
        // Region offsets in a shader binding table are multiples of the base alignment, but their
        // device addresses are aligned only if the buffer itself starts on such a boundary.
        createInfo.minAlignment = device->rtPipelineProperties.shaderGroupBaseAlignment;
    }
    const VkResult result = device->allocator->createBuffer(bufferInfo, createInfo, &vk, &allocation, &allocationInfo);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vmaCreateBuffer", result);
        vk = VK_NULL_HANDLE;
        allocation = nullptr;
    }
}

// Frees the buffer and its memory in one call through the device's allocator, so the device must
// still exist and the GPU must be done with the buffer.
VulkanBuffer::~VulkanBuffer() {
    if (vk != VK_NULL_HANDLE) {
        device->allocator->destroyBuffer(vk, allocation);
    }
}

// Both parameters are ignored: the mapping does not depend on the subresource or range asked for.
// Callers must expect null, either because the buffer was never made or because mapping failed.
void* VulkanBuffer::map(uint32_t, const RenderRange*) {
    if (allocation == nullptr) {
        return nullptr;
    }
    void* data = nullptr;
    const VkResult result = device->allocator->map(allocation, &data);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vmaMapMemory", result);
        return nullptr;
    }
    return data;
}

void VulkanBuffer::unmap(uint32_t, const RenderRange*) {
    if (allocation != nullptr) {
        device->allocator->unmap(allocation);
    }
}

// The caller owns the view, but the view refers back to this buffer and does not keep it alive.
std::unique_ptr<RenderBufferFormattedView> VulkanBuffer::createBufferFormattedView(RenderFormat format) {
    return std::make_unique<VulkanBufferFormattedView>(this, format);
}

// Names are accepted and dropped.
void VulkanBuffer::setName(const std::string&) {}

// A result of 0 means that there is no address. The last test covers the entry point, which volk
// holds as a function pointer that is null until loaded.
uint64_t VulkanBuffer::getDeviceAddress() const {
    // Device addresses exist only where the device enabled them.
    if (vk == VK_NULL_HANDLE || !device->capabilities.bufferDeviceAddress || vkGetBufferDeviceAddress == nullptr) {
        return 0;
    }
    VkBufferDeviceAddressInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_BUFFER_DEVICE_ADDRESS_INFO;
    info.buffer = vk;
    return vkGetBufferDeviceAddress(device->vk, &info);
}

VulkanBufferFormattedView::VulkanBufferFormattedView(VulkanBuffer* buffer, RenderFormat format) : buffer(buffer) {
    // MENDED: a buffer that could not be made has nothing to view; the view kept a null handle, not Vulkan's call.
    if (buffer->vk == VK_NULL_HANDLE) {
        return;
    }
    VkBufferViewCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_BUFFER_VIEW_CREATE_INFO;
    info.buffer = buffer->vk;
    info.format = toVk(format);
    // The view spans the whole buffer, from its start to the size in its description.
    info.offset = 0;
    info.range = buffer->desc.size;
    const VkResult result = vkCreateBufferView(buffer->device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateBufferView", result);
        // Keeps the destructor from destroying a view that was not created.
        vk = VK_NULL_HANDLE;
    }
}

// Reaches the device through the buffer, so the buffer object must still exist here.
VulkanBufferFormattedView::~VulkanBufferFormattedView() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyBufferView(buffer->device->vk, vk, nullptr);
    }
}

} // namespace pravik
