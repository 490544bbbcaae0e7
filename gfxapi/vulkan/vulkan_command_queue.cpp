/*
 * Binds each command queue to a native Vulkan queue and carries submissions and fence waits to the
 * driver. The constructor picks the family from the list type, then the native queue with the
 * fewest users, and registers itself in that queue's set; the destructor takes it out again, which
 * keeps the counts right for the next choice. Submission gathers native handles first and takes
 * the shared mutex last. The device owns the native queues, so it has to outlive the command
 * queues made on it.
 */
#include "gfxapi/vulkan/vulkan_command_queue.h"

#include "gfxapi/vulkan/vulkan_command_sync.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_result.h"

namespace pravik {

// The array is ordered graphics, compute, copy; UNKNOWN falls to the graphics family through the
// default case.
uint32_t vulkanQueueFamilyFor(const std::array<uint32_t, 3>& queueFamilyIndices, RenderCommandListType type) {
    switch (type) {
    case RenderCommandListType::COPY: return queueFamilyIndices[2];
    case RenderCommandListType::COMPUTE: return queueFamilyIndices[1];
    default: return queueFamilyIndices[0];
    }
}

uint32_t leastUsedVulkanQueue(const std::vector<VulkanQueue>& queues) {
    uint32_t chosen = 0;
    for (uint32_t i = 1; i < queues.size(); i++) {
        // Strictly less keeps the earlier queue on a tie: with 2, 1 and 1 users, index 1 is chosen
        // and index 2 does not replace it.
        if (queues[i].virtualQueues.size() < queues[chosen].virtualQueues.size()) {
            chosen = i;
        }
    }
    return chosen;
}

VulkanCommandQueue::VulkanCommandQueue(VulkanDevice* device, RenderCommandListType type)
    : device(device), type(type) {
    familyIndex = vulkanQueueFamilyFor(device->queueFamilyIndices, type);
    // MENDED: a device that could not be made has no queues to bind to; null handles went to Vulkan.
    if (familyIndex >= device->queueFamilies.size() || device->queueFamilies[familyIndex].queues.empty()) {
        // Leaves `queue` null, which the destructor and executeCommandLists test for.
        return;
    }
    std::vector<VulkanQueue>& queues = device->queueFamilies[familyIndex].queues;
    queueIndex = leastUsedVulkanQueue(queues);
    // Points into the family's vector, so that vector must not grow or move while a command queue
    // is bound to it.
    queue = &queues[queueIndex];
    // The first command queue bound here makes the mutex; later ones share it, and it stays when
    // they unbind.
    if (queue->mutex == nullptr) {
        queue->mutex = std::make_unique<std::mutex>();
    }
    queue->virtualQueues.insert(this);
}

VulkanCommandQueue::~VulkanCommandQueue() {
    if (queue != nullptr) {
        queue->virtualQueues.erase(this);
    }
}

void VulkanCommandQueue::executeCommandLists(const RenderCommandList** commandLists, uint32_t commandListCount,
                                             RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount,
                                             RenderCommandSemaphore** signalSemaphores,
                                             uint32_t signalSemaphoreCount, RenderCommandFence* signalFence) {
    // Scratch vectors per thread: they keep their capacity between calls and need no lock. They
    // have to be cleared first, as they still hold the handles of the previous submission.
    thread_local std::vector<VkCommandBuffer> commandBuffers;
    thread_local std::vector<VkSemaphore> waits;
    thread_local std::vector<VkPipelineStageFlags> waitStages;
    thread_local std::vector<VkSemaphore> signals;
    commandBuffers.clear();
    waits.clear();
    waitStages.clear();
    signals.clear();
    for (uint32_t i = 0; i < commandListCount; i++) {
        commandBuffers.push_back(vulkanCommandBuffer(commandLists[i]));
    }
    for (uint32_t i = 0; i < waitSemaphoreCount; i++) {
        waits.push_back(static_cast<const VulkanCommandSemaphore*>(waitSemaphores[i])->vk);
        // One mask per semaphore, in the same order, as Vulkan pairs the two arrays by index.
        // Earlier stages such as vertex shading may start before the semaphore is signalled.
        waitStages.push_back(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    }
    for (uint32_t i = 0; i < signalSemaphoreCount; i++) {
        signals.push_back(static_cast<const VulkanCommandSemaphore*>(signalSemaphores[i])->vk);
    }

    VkSubmitInfo submit = {};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    submit.waitSemaphoreCount = static_cast<uint32_t>(waits.size());
    submit.pWaitSemaphores = waits.empty() ? nullptr : waits.data();
    submit.pWaitDstStageMask = waitStages.empty() ? nullptr : waitStages.data();
    submit.commandBufferCount = static_cast<uint32_t>(commandBuffers.size());
    submit.pCommandBuffers = commandBuffers.empty() ? nullptr : commandBuffers.data();
    submit.signalSemaphoreCount = static_cast<uint32_t>(signals.size());
    submit.pSignalSemaphores = signals.empty() ? nullptr : signals.data();
    const VkFence fence =
        signalFence != nullptr ? static_cast<const VulkanCommandFence*>(signalFence)->vk : VK_NULL_HANDLE;

    // Nothing is submitted in this case, so the signal semaphores and the fence stay as they were.
    if (queue == nullptr) {
        return;
    }
    VkResult result;
    {
        // Held around the one native call only: submissions and presentations of every
        // command queue bound to this native queue take turns here.
        const std::lock_guard<std::mutex> lock(*queue->mutex);
        result = vkQueueSubmit(queue->vk, 1, &submit, fence);
    }
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkQueueSubmit", result);
    }
}

// The wait has no timeout, so a fence that was never handed to a submission blocks the caller for
// good.
void VulkanCommandQueue::waitForCommandFence(RenderCommandFence* fence) {
    VulkanCommandFence* vulkanFence = static_cast<VulkanCommandFence*>(fence);
    const VkResult result = vkWaitForFences(device->vk, 1, &vulkanFence->vk, VK_TRUE, UINT64_MAX);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkWaitForFences", result);
        return;
    }
    // Vulkan requires an unsignalled fence at submission. After a failed wait the reset is
    // skipped, since the fence may still be in use.
    vkResetFences(device->vk, 1, &vulkanFence->vk);
}

} // namespace pravik
