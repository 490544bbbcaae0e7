#pragma once
// Textures and texture views of the Vulkan back end. A texture owns its image and
// memory unless it wraps an image of someone else's (the swap chain's).
#include "gfxapi/render_interface.h"
#include "gfxapi/vulkan/memory/memory_allocation.h"

#include <volk.h>

namespace pravik {

struct VulkanDevice;
struct VulkanPool;

// The image usage of a texture description: always transfer source, destination and
// sampled, plus the attachments and storage its flags ask for.
VkImageUsageFlags vulkanTextureUsage(const RenderTextureDesc& desc);
// Cube compatibility and custom-sample-location compatibility of depth images.
VkImageCreateFlags vulkanTextureCreateFlags(const RenderTextureDesc& desc);
// The view type of a texture's default view (a cube-compatible texture's is a 2D array).
VkImageViewType vulkanDefaultViewType(const RenderTextureDesc& desc);
// The view type of a view with the given dimension and layer count.
VkImageViewType vulkanViewType(RenderTextureViewDimension dimension, uint32_t layerCount);

struct VulkanTexture : RenderTexture {
    VkImage vk = VK_NULL_HANDLE;
    VkImageView imageView = VK_NULL_HANDLE; // over every level and layer
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkImageSubresourceRange imageSubresourceRange = {};
    VulkanDevice* device = nullptr;
    VulkanPool* pool = nullptr;
    MemoryAllocation* allocation = nullptr;
    MemoryAllocationInfo allocationInfo;
    RenderTextureLayout textureLayout = RenderTextureLayout::UNKNOWN; // after the last barrier
    uint32_t barrierStages = 0;
    bool ownsImage = true;
    RenderTextureDesc desc;

    VulkanTexture(VulkanDevice* device, VulkanPool* pool, const RenderTextureDesc& desc);
    // Wraps an image that belongs to someone else; the owner then fills desc and calls
    // fillSubresourceRange and createDefaultView.
    VulkanTexture(VulkanDevice* device, VkImage image);
    ~VulkanTexture() override;

    // Aspect from the depth flag, all levels and layers of desc.
    void fillSubresourceRange();
    // The default view over every level and layer, in the given format.
    void createDefaultView(VkFormat viewFormat);

    std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc& viewDesc) override;
    void setName(const std::string& name) override;
};

struct VulkanTextureView : RenderTextureView {
    VkImageView vk = VK_NULL_HANDLE;
    VulkanTexture* texture = nullptr;
    RenderTextureViewDesc desc;

    // The aspect is the texture's, with a depth-stencil texture's reduced to depth for
    // shaders; an attachment view of such a texture passes both aspects.
    VulkanTextureView(VulkanTexture* texture, const RenderTextureViewDesc& desc, VkImageAspectFlags aspect = 0);
    ~VulkanTextureView() override;
};

} // namespace pravik
