/*
 * Creates and destroys the native fence and semaphore behind the interface's two synchronisation
 * objects. Each object keeps its device pointer for the destructor, so the device has to outlive
 * it.
 */
#include "gfxapi/vulkan/vulkan_command_sync.h"

#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_result.h"

namespace pravik {

VulkanCommandFence::VulkanCommandFence(VulkanDevice* device) : device(device) {
    VkFenceCreateInfo info{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    const VkResult result = vkCreateFence(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateFence", result);
        // The handle is not reliable after a failed call; null makes the destructor skip it.
        vk = VK_NULL_HANDLE;
    }
}

VulkanCommandFence::~VulkanCommandFence() {
    if (vk != VK_NULL_HANDLE) {
        // Vulkan requires that submissions using the fence have finished by now.
        vkDestroyFence(device->vk, vk, nullptr);
    }
}

VulkanCommandSemaphore::VulkanCommandSemaphore(VulkanDevice* device) : device(device) {
    VkSemaphoreCreateInfo info{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
    const VkResult result = vkCreateSemaphore(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateSemaphore", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanCommandSemaphore::~VulkanCommandSemaphore() {
    if (vk != VK_NULL_HANDLE) {
        // The same holds for a semaphore that a submission still waits on or signals.
        vkDestroySemaphore(device->vk, vk, nullptr);
    }
}

} // namespace pravik
