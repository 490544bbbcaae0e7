#pragma once
// The device's CPU-waitable fences and GPU queue-to-queue semaphores: thin owners of
// the native objects.
#include <volk.h>

#include "gfxapi/render_interface.h"

namespace pravik {

struct VulkanDevice;

struct VulkanCommandFence : RenderCommandFence {
    VkFence vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;

    /// Created unsignalled; a failure leaves `vk` null after its message.
    explicit VulkanCommandFence(VulkanDevice* device);
    ~VulkanCommandFence() override;
};

struct VulkanCommandSemaphore : RenderCommandSemaphore {
    VkSemaphore vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;

    /// A binary semaphore; a failure leaves `vk` null after its message.
    explicit VulkanCommandSemaphore(VulkanDevice* device);
    ~VulkanCommandSemaphore() override;
};

} // namespace pravik
