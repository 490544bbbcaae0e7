/*
 * Turns texture descriptions into Vulkan images with their memory and views, and destroys them
 * again. The constructor that takes a description translates it to flags and usage, has the
 * device's allocator create the image, then records the subresource range and builds the default
 * view from it. A wrapped image skips all of that, and its owner runs the last two steps. Further
 * views come from `createTextureView` and keep a plain pointer to their texture. Failures are
 * reported rather than thrown, and a null handle marks what could not be made.
 */
#include "gfxapi/vulkan/vulkan_texture.h"

#include "gfxapi/vulkan/memory/vulkan_memory_allocator.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_format.h"
#include "gfxapi/vulkan/vulkan_mapping.h"
#include "gfxapi/vulkan/vulkan_pool.h"
#include "gfxapi/vulkan/vulkan_result.h"

#include <algorithm>

namespace pravik {

VkImageUsageFlags vulkanTextureUsage(const RenderTextureDesc& desc) {
    VkImageUsageFlags usage =
        VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    // The flags are tested independently, so one that is both RENDER_TARGET and STORAGE gets both
    // usages on top of the base three.
    if (desc.flags & RenderTextureFlag::RENDER_TARGET) {
        usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    }
    if (desc.flags & RenderTextureFlag::DEPTH_TARGET) {
        usage |= VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    }
    if (desc.flags & RenderTextureFlag::STORAGE) {
        usage |= VK_IMAGE_USAGE_STORAGE_BIT;
    }
    return usage;
}

VkImageCreateFlags vulkanTextureCreateFlags(const RenderTextureDesc& desc) {
    VkImageCreateFlags flags = 0;
    // Vulkan wants this flag on a depth image that is rendered with custom sample locations;
    // colour images do not need it, so both conditions must hold.
    if ((desc.flags & RenderTextureFlag::DEPTH_TARGET) && desc.multisampling.sampleLocationsEnabled) {
        flags |= VK_IMAGE_CREATE_SAMPLE_LOCATIONS_COMPATIBLE_DEPTH_BIT_EXT;
    }
    // Vulkan accepts this flag only for 2D images with equal width and height and at least 6
    // layers, so a CUBE description has to meet that.
    if (desc.flags & RenderTextureFlag::CUBE) {
        flags |= VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
    }
    return flags;
}

VkImageViewType vulkanDefaultViewType(const RenderTextureDesc& desc) {
    switch (desc.dimension) {
    // Vulkan has no arrays of 3D images, so the array size is not consulted here.
    case RenderTextureDimension::TEXTURE_3D: return VK_IMAGE_VIEW_TYPE_3D;
    case RenderTextureDimension::TEXTURE_1D:
        return desc.arraySize >= 2 ? VK_IMAGE_VIEW_TYPE_1D_ARRAY : VK_IMAGE_VIEW_TYPE_1D;
    case RenderTextureDimension::TEXTURE_2D:
    default: return desc.arraySize >= 2 ? VK_IMAGE_VIEW_TYPE_2D_ARRAY : VK_IMAGE_VIEW_TYPE_2D;
    }
}

VkImageViewType vulkanViewType(RenderTextureViewDimension dimension, uint32_t layerCount) {
    switch (dimension) {
    case RenderTextureViewDimension::TEXTURE_1D:
        return layerCount >= 2 ? VK_IMAGE_VIEW_TYPE_1D_ARRAY : VK_IMAGE_VIEW_TYPE_1D;
    case RenderTextureViewDimension::TEXTURE_3D: return VK_IMAGE_VIEW_TYPE_3D;
    case RenderTextureViewDimension::TEXTURE_CUBE:
        // Six layers make a single cube and 12 make an array of two; Vulkan counts cube layers in
        // sixes.
        return layerCount >= 7 ? VK_IMAGE_VIEW_TYPE_CUBE_ARRAY : VK_IMAGE_VIEW_TYPE_CUBE;
    case RenderTextureViewDimension::TEXTURE_2D:
    default: return layerCount >= 2 ? VK_IMAGE_VIEW_TYPE_2D_ARRAY : VK_IMAGE_VIEW_TYPE_2D;
    }
}

namespace {

VkImageType imageType(RenderTextureDimension dimension) {
    switch (dimension) {
    case RenderTextureDimension::TEXTURE_1D: return VK_IMAGE_TYPE_1D;
    case RenderTextureDimension::TEXTURE_3D: return VK_IMAGE_TYPE_3D;
    case RenderTextureDimension::TEXTURE_2D:
    default: return VK_IMAGE_TYPE_2D;
    }
}

// MENDED: shaders read one aspect of a depth-stencil image: views made for them take the depth, not both.
VkImageAspectFlags shaderAspect(VkImageAspectFlags aspect) {
    // Depth and stencil together, 2 | 4 = 6, become 2; a colour aspect passes through unchanged.
    return (aspect & VK_IMAGE_ASPECT_DEPTH_BIT) ? VkImageAspectFlags(VK_IMAGE_ASPECT_DEPTH_BIT) : aspect;
}

// Reports a failure and returns null, which the callers store as it is; their destructors skip
// null handles.
VkImageView createView(VkDevice device, VkImage image, VkImageViewType viewType, VkFormat format,
                       const VkComponentMapping& components, const VkImageSubresourceRange& range) {
    VkImageViewCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    info.image = image;
    info.viewType = viewType;
    info.format = format;
    info.components = components;
    info.subresourceRange = range;
    VkImageView view = VK_NULL_HANDLE;
    const VkResult result = vkCreateImageView(device, &info, nullptr, &view);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateImageView", result);
        return VK_NULL_HANDLE;
    }
    return view;
}

} // namespace

VulkanTexture::VulkanTexture(VulkanDevice* device, VulkanPool* pool, const RenderTextureDesc& desc)
    : device(device), pool(pool), desc(desc) {
    format = toVk(desc.format);
    VkImageCreateInfo imageInfo = {};
    imageInfo.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    imageInfo.flags = vulkanTextureCreateFlags(desc);
    imageInfo.imageType = imageType(desc.dimension);
    imageInfo.format = format;
    imageInfo.extent = {desc.width, desc.height, desc.depth};
    imageInfo.mipLevels = desc.mipLevels;
    imageInfo.arrayLayers = desc.arraySize;
    // The cast relies on the sample count's numeric value being the Vulkan bit itself: 4 samples
    // is the bit with value 4.
    imageInfo.samples = static_cast<VkSampleCountFlagBits>(desc.multisampling.sampleCount);
    // Vulkan need not support linear images beyond 2D with one level, one layer and one sample, so
    // a richer ROW_MAJOR description may fail at creation.
    imageInfo.tiling = desc.textureArrangement == RenderTextureArrangement::ROW_MAJOR ? VK_IMAGE_TILING_LINEAR
                                                                                       : VK_IMAGE_TILING_OPTIMAL;
    imageInfo.usage = vulkanTextureUsage(desc);
    imageInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    // The image starts without defined contents, and a barrier has to move it to a usable layout
    // before its first use.
    imageInfo.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;

    AllocationCreateInfo createInfo;
    createInfo.usage = MemoryUsage::PreferDevice;
    createInfo.dedicated = desc.committed;
    createInfo.pool = pool != nullptr ? pool->vk : nullptr;
    const VkResult result = device->allocator->createImage(imageInfo, createInfo, &vk, &allocation, &allocationInfo);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vmaCreateImage", result);
        // A null `vk` is how the rest of the code recognises a failed texture: the destructor
        // frees nothing and `VulkanTextureView` makes no view. Returning here also leaves
        // `imageView` null.
        vk = VK_NULL_HANDLE;
        allocation = nullptr;
        return;
    }
    fillSubresourceRange();
    createDefaultView(format);
}

// `desc` and `format` keep their defaults here, and neither of the later set-up calls fills
// `format`. The range must be filled before the default view is created, because the view copies
// it.
VulkanTexture::VulkanTexture(VulkanDevice* device, VkImage image) : vk(image), device(device), ownsImage(false) {}

VulkanTexture::~VulkanTexture() {
    // The default view belongs to the texture even when the image does not, so it is destroyed in
    // both cases. The GPU must have finished with the view and the image by then.
    if (imageView != VK_NULL_HANDLE) {
        vkDestroyImageView(device->vk, imageView, nullptr);
    }
    if (ownsImage && vk != VK_NULL_HANDLE) {
        device->allocator->destroyImage(vk, allocation);
    }
}

void VulkanTexture::fillSubresourceRange() {
    VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT;
    if (desc.flags & RenderTextureFlag::DEPTH_TARGET) {
        // Barriers on the one depth format with stencil cover both aspects.
        aspect = desc.format == RenderFormat::D32_FLOAT_S8_UINT
                     ? VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT
                     : VK_IMAGE_ASPECT_DEPTH_BIT;
    }
    imageSubresourceRange = {aspect, 0, desc.mipLevels, 0, desc.arraySize};
}

void VulkanTexture::createDefaultView(VkFormat viewFormat) {
    // Narrowing a copy leaves the member with both aspects of a depth-stencil image, which
    // barriers need.
    VkImageSubresourceRange range = imageSubresourceRange;
    range.aspectMask = shaderAspect(range.aspectMask);
    const VkComponentMapping identity = {VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY,
                                         VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY};
    // The handle is overwritten without destroying an earlier one, so `imageView` must be null
    // when this is called.
    imageView = createView(device->vk, vk, vulkanDefaultViewType(desc), viewFormat, identity, range);
}

// The texture must outlive the returned view, whose destructor reaches the device through it. The
// result is never a null pointer; a failure shows as a null `vk` inside it.
std::unique_ptr<RenderTextureView> VulkanTexture::createTextureView(const RenderTextureViewDesc& viewDesc) {
    return std::make_unique<VulkanTextureView>(this, viewDesc);
}

// The name is ignored.
void VulkanTexture::setName(const std::string&) {}

VulkanTextureView::VulkanTextureView(VulkanTexture* texture, const RenderTextureViewDesc& desc,
                                     VkImageAspectFlags aspect)
    : texture(texture), desc(desc) {
    // MENDED: a texture whose image could not be made has nothing to view; the view keeps a null handle.
    if (texture->vk == VK_NULL_HANDLE) {
        return;
    }
    const RenderTextureDesc& textureDesc = texture->desc;
    VkImageSubresourceRange range = {};
    range.aspectMask = aspect != 0 ? aspect : shaderAspect(texture->imageSubresourceRange.aspectMask);
    range.baseMipLevel = desc.mipSlice;
    // Asking for more levels than remain is cut to the rest: with 10 levels, a `mipSlice` of 3 and
    // 16 requested, the view covers min(7, 16) = 7. `mipSlice` must be below the texture's level
    // count, and `arrayIndex` below its array size for the layers likewise.
    range.levelCount = std::min(textureDesc.mipLevels - desc.mipSlice, desc.mipLevels);
    range.baseArrayLayer = desc.arrayIndex;
    range.layerCount = std::min(textureDesc.arraySize - desc.arrayIndex, desc.arraySize);
    const VkComponentMapping components = {
        toVkSwizzle(static_cast<uint8_t>(desc.componentMapping.r)),
        toVkSwizzle(static_cast<uint8_t>(desc.componentMapping.g)),
        toVkSwizzle(static_cast<uint8_t>(desc.componentMapping.b)),
        toVkSwizzle(static_cast<uint8_t>(desc.componentMapping.a)),
    };
    // The type follows the clamped layer count, so a 2D view asking for 8 layers of a one-layer
    // texture is a plain 2D view. The images created here lack the mutable-format flag, so the
    // view's format must translate to the image's own.
    vk = createView(texture->device->vk, texture->vk, vulkanViewType(desc.dimension, range.layerCount),
                    toVk(desc.format), components, range);
}

VulkanTextureView::~VulkanTextureView() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyImageView(texture->device->vk, vk, nullptr);
    }
}

} // namespace pravik
