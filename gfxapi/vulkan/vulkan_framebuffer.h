#pragma once
// Framebuffers of the Vulkan back end: a one-subpass render pass over the attachments
// and a framebuffer of their views. The pass loads and stores every attachment and
// never changes a layout: barriers are the only place where layouts change.
#include "gfxapi/render_interface.h"

#include <volk.h>

#include <memory>
#include <vector>

namespace pravik {

struct VulkanDevice;
struct VulkanTexture;
struct VulkanTextureView;

struct VulkanFramebuffer : RenderFramebuffer {
    VulkanDevice* device = nullptr;
    VkFramebuffer vk = VK_NULL_HANDLE;
    VkRenderPass renderPass = VK_NULL_HANDLE;
    std::vector<const VulkanTexture*> colorAttachments; // not owned
    const VulkanTexture* depthAttachment = nullptr;     // not owned
    // Made by the framebuffer for a depth attachment with stencil, whose default view
    // would not cover the stencil aspect.
    std::unique_ptr<VulkanTextureView> depthAttachmentView;
    bool depthAttachmentReadOnly = false;
    uint32_t width = 0;
    uint32_t height = 0;

    VulkanFramebuffer(VulkanDevice* device, const RenderFramebufferDesc& desc);
    ~VulkanFramebuffer() override;

    uint32_t getWidth() const override;
    uint32_t getHeight() const override;
    // The texture is one of the attachments' textures.
    bool contains(const VulkanTexture* texture) const;
};

} // namespace pravik
