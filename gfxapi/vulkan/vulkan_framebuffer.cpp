/*
 * Turns a set of colour and depth attachments into a Vulkan render pass and a framebuffer that
 * matches it. The constructor walks the colours and then the depth, filling per-thread arrays of
 * descriptions and views in the same order, and hands them to the two Vulkan create calls. A
 * failure is reported and leaves a null handle, which the destructor skips. The attachment
 * textures are borrowed; the one view the object may make for itself is freed with it.
 */
#include "gfxapi/vulkan/vulkan_framebuffer.h"

#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_format.h"
#include "gfxapi/vulkan/vulkan_result.h"
#include "gfxapi/vulkan/vulkan_texture.h"

#include <algorithm>

namespace pravik {

namespace {

// Working arrays kept per thread, so their memory is reused from one framebuffer to the next.
// Entry i of attachments and entry i of views describe the same attachment.
struct FramebufferScratch {
    std::vector<VkAttachmentDescription> attachments;
    std::vector<VkAttachmentReference> colorReferences;
    std::vector<VkImageView> views;
};

// Used when the depth attachment comes as a bare texture and a view description has to be made up
// for it.
RenderTextureViewDimension viewDimensionOf(RenderTextureDimension dimension) {
    switch (dimension) {
    case RenderTextureDimension::TEXTURE_1D: return RenderTextureViewDimension::TEXTURE_1D;
    case RenderTextureDimension::TEXTURE_2D: return RenderTextureViewDimension::TEXTURE_2D;
    case RenderTextureDimension::TEXTURE_3D: return RenderTextureViewDimension::TEXTURE_3D;
    default: return RenderTextureViewDimension::UNKNOWN;
    }
}

// The cast works because each Vulkan sample-count bit has the value of its count: 4 samples is
// VK_SAMPLE_COUNT_4_BIT, which is 4. The count must be a power of two, and 1 rather than 0 for a
// plain texture.
VkSampleCountFlagBits samplesOf(const VulkanTexture* texture) {
    return static_cast<VkSampleCountFlagBits>(texture->desc.multisampling.sampleCount);
}

} // namespace

VulkanFramebuffer::VulkanFramebuffer(VulkanDevice* device, const RenderFramebufferDesc& desc)
    : device(device), depthAttachmentReadOnly(desc.depthAttachmentReadOnly) {
    thread_local FramebufferScratch scratch;
    scratch.attachments.clear();
    scratch.colorReferences.clear();
    scratch.views.clear();

    for (uint32_t i = 0; i < desc.colorAttachmentsCount; i++) {
        const VulkanTexture* texture = nullptr;
        VkImageView view = VK_NULL_HANDLE;
        RenderFormat format = RenderFormat::UNKNOWN;
        // A view is preferred for each slot by itself: with no view array, or a null entry in it,
        // the slot falls back to colorAttachments[i], which then must not be null.
        const auto* attachmentView = desc.colorAttachmentViews != nullptr
                                         ? static_cast<const VulkanTextureView*>(desc.colorAttachmentViews[i])
                                         : nullptr;
        if (attachmentView != nullptr) {
            texture = attachmentView->texture;
            view = attachmentView->vk;
            format = attachmentView->desc.format;
        } else {
            texture = static_cast<const VulkanTexture*>(desc.colorAttachments[i]);
            view = texture->imageView;
            format = texture->desc.format;
        }
        colorAttachments.push_back(texture);
        // The first colour attachment sets the framebuffer's size; the others are not compared
        // with it.
        if (i == 0) {
            width = texture->desc.width;
            height = texture->desc.height;
        }
        VkAttachmentDescription attachment = {};
        attachment.format = toVk(format);
        attachment.samples = samplesOf(texture);
        attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        // Colour formats have no stencil aspect, so these two operations have no effect.
        attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
        attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
        // With equal initial and final layouts the pass makes no transition, so the image must
        // already be in this layout when the pass begins.
        attachment.initialLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        attachment.finalLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        scratch.attachments.push_back(attachment);
        scratch.colorReferences.push_back({i, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL});
        scratch.views.push_back(view);
    }

    VkAttachmentReference depthReference = {};
    const bool hasDepth = desc.depthAttachment != nullptr || desc.depthAttachmentView != nullptr;
    if (hasDepth) {
        VkImageView view = VK_NULL_HANDLE;
        RenderTextureViewDesc viewDesc;
        if (desc.depthAttachmentView != nullptr) {
            const auto* depthView = static_cast<const VulkanTextureView*>(desc.depthAttachmentView);
            depthAttachment = depthView->texture;
            view = depthView->vk;
            viewDesc = depthView->desc;
        } else {
            // Without a view from the caller, the description is made to cover all mips and array
            // layers of the texture, in the texture's own format.
            depthAttachment = static_cast<const VulkanTexture*>(desc.depthAttachment);
            view = depthAttachment->imageView;
            viewDesc.format = depthAttachment->desc.format;
            viewDesc.dimension = viewDimensionOf(depthAttachment->desc.dimension);
            viewDesc.mipLevels = depthAttachment->desc.mipLevels;
            viewDesc.mipSlice = 0;
            viewDesc.arraySize = depthAttachment->desc.arraySize;
            viewDesc.arrayIndex = 0;
        }
        // The view made here takes the place of the caller's view as well as of the default one,
        // but keeps the caller's mip and array range through viewDesc. The member owns it because
        // the framebuffer refers to it for as long as it lives.
        if (viewDesc.format == RenderFormat::D32_FLOAT_S8_UINT) {
            depthAttachmentView = std::make_unique<VulkanTextureView>(
                const_cast<VulkanTexture*>(depthAttachment), viewDesc,
                VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT);
            view = depthAttachmentView->vk;
        }
        // Depth gives the size only when there is no colour attachment.
        if (desc.colorAttachmentsCount == 0) {
            width = depthAttachment->desc.width;
            height = depthAttachment->desc.height;
        }
        const VkImageLayout layout = depthAttachmentReadOnly ? VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL
                                                             : VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        // A read-only attachment is loaded for the depth test, a read like the shaders'
        // reads of the same texture, and not stored where the device can say so: a
        // store would be a write after those reads.
        const bool noStore = depthAttachmentReadOnly && device->storeOpNone;
        VkAttachmentDescription attachment = {};
        attachment.format = toVk(viewDesc.format);
        attachment.samples = samplesOf(depthAttachment);
        attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        attachment.storeOp = noStore ? VK_ATTACHMENT_STORE_OP_NONE : VK_ATTACHMENT_STORE_OP_STORE;
        // Stencil follows depth, so a read-only attachment leaves both aspects unstored when the
        // device allows it.
        attachment.stencilLoadOp = attachment.loadOp;
        attachment.stencilStoreOp = attachment.storeOp;
        attachment.initialLayout = layout;
        attachment.finalLayout = layout;
        // The index is read before the push, so it is the depth's own place after the colours:
        // with two colours it is 2.
        depthReference = {static_cast<uint32_t>(scratch.attachments.size()), layout};
        scratch.attachments.push_back(attachment);
        scratch.views.push_back(view);
    }

    VkSubpassDescription subpass = {};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = static_cast<uint32_t>(scratch.colorReferences.size());
    subpass.pColorAttachments = scratch.colorReferences.data();
    // The pointer has to be null without depth: a zeroed reference would name attachment 0, which
    // is a colour.
    subpass.pDepthStencilAttachment = hasDepth ? &depthReference : nullptr;

    VkRenderPassCreateInfo passInfo = {};
    passInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO;
    passInfo.attachmentCount = static_cast<uint32_t>(scratch.attachments.size());
    passInfo.pAttachments = scratch.attachments.data();
    passInfo.subpassCount = 1;
    passInfo.pSubpasses = &subpass;
    // The pass description points into the scratch arrays and at locals; Vulkan reads them only
    // during the call, so the next framebuffer on this thread may overwrite them.
    VkResult result = vkCreateRenderPass(device->vk, &passInfo, nullptr, &renderPass);
    // No framebuffer can be made without a pass, so vk keeps its null default and the destructor
    // has only the view to free.
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateRenderPass", result);
        renderPass = VK_NULL_HANDLE;
        return;
    }

    VkFramebufferCreateInfo framebufferInfo = {};
    framebufferInfo.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
    framebufferInfo.renderPass = renderPass;
    framebufferInfo.attachmentCount = static_cast<uint32_t>(scratch.views.size());
    framebufferInfo.pAttachments = scratch.views.data();
    framebufferInfo.width = width;
    framebufferInfo.height = height;
    framebufferInfo.layers = 1;
    result = vkCreateFramebuffer(device->vk, &framebufferInfo, nullptr, &vk);
    // The render pass stays alive here and is destroyed with the object, so a null vk is the sign
    // that creation failed at either step.
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateFramebuffer", result);
        vk = VK_NULL_HANDLE;
    }
}

// The framebuffer goes first because it refers to the view, which is released last. The device
// must still exist, and the GPU must have finished with these objects.
VulkanFramebuffer::~VulkanFramebuffer() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyFramebuffer(device->vk, vk, nullptr);
    }
    if (renderPass != VK_NULL_HANDLE) {
        vkDestroyRenderPass(device->vk, renderPass, nullptr);
    }
    depthAttachmentView.reset();
}

// The size is stored before any Vulkan call, so it can be non-zero even when creation failed.
uint32_t VulkanFramebuffer::getWidth() const {
    return width;
}

uint32_t VulkanFramebuffer::getHeight() const {
    return height;
}

// Compares texture pointers, so two views of one texture count as the same. The null check on the
// depth keeps a null argument from matching a framebuffer that has no depth attachment.
bool VulkanFramebuffer::contains(const VulkanTexture* texture) const {
    return (depthAttachment != nullptr && depthAttachment == texture) ||
           std::find(colorAttachments.begin(), colorAttachments.end(), texture) != colorAttachments.end();
}

} // namespace pravik
