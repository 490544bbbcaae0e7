#pragma once
// The submission point of command lists and the factory of command lists and swap
// chains. Several command queues may share one native queue: each is bound at
// creation to the least-used native queue of the family that matches its type, and
// every submission and presentation on that native queue holds the queue's mutex.
#include <volk.h>

#include <array>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "gfxapi/render_interface.h"
#include "gfxapi/vulkan/vulkan_queue_family.h"

namespace pravik {

struct VulkanDevice;
struct VulkanSwapChain;

struct VulkanCommandQueue : RenderCommandQueue {
    VulkanQueue* queue = nullptr; // shared with the other command queues bound to it; not owned
    VulkanDevice* device = nullptr;
    uint32_t familyIndex = 0;
    uint32_t queueIndex = 0; // of `queue` within its family's queues
    std::unordered_set<VulkanSwapChain*> swapChains; // alive swap chains made here; they add and remove themselves
    RenderCommandListType type = RenderCommandListType::UNKNOWN;

    /// Binds the queue to the least-used native queue of its type's family. Creating
    /// and destroying command queues is not locked: one thread at a time.
    VulkanCommandQueue(VulkanDevice* device, RenderCommandListType type);
    ~VulkanCommandQueue() override;
    VulkanCommandQueue(const VulkanCommandQueue&) = delete;
    VulkanCommandQueue& operator=(const VulkanCommandQueue&) = delete;

    std::unique_ptr<RenderCommandList> createCommandList() override;
    std::unique_ptr<RenderSwapChain> createSwapChain(const RenderSwapChainDesc& desc) override;
    /// One submission: the lists in order, each wait semaphore waited on at the colour
    /// attachment output stage, then the signal semaphores and the fence (may be null).
    void executeCommandLists(const RenderCommandList** commandLists, uint32_t commandListCount,
                             RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount,
                             RenderCommandSemaphore** signalSemaphores, uint32_t signalSemaphoreCount,
                             RenderCommandFence* signalFence) override;
    /// Blocks until the fence is signalled, then resets it for its next submission.
    void waitForCommandFence(RenderCommandFence* fence) override;
};

/// The family index a command queue of `type` uses: the copy family for COPY, the
/// compute family for COMPUTE, the graphics family for every other type.
uint32_t vulkanQueueFamilyFor(const std::array<uint32_t, 3>& queueFamilyIndices, RenderCommandListType type);

/// The native queue with the fewest command queues bound to it; the lowest index on a
/// tie. `queues` must not be empty.
uint32_t leastUsedVulkanQueue(const std::vector<VulkanQueue>& queues);

/// The command buffer a command list records into (defined beside the command list).
VkCommandBuffer vulkanCommandBuffer(const RenderCommandList* commandList);

} // namespace pravik
