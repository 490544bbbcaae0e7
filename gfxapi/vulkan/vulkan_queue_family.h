#pragma once
// The native queues a device obtained from one queue family. Command queues of the
// same type share them; every submission and presentation on one native queue holds
// that queue's mutex.
#include <volk.h>

#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace pravik {

struct VulkanCommandQueue;

struct VulkanQueue {
    VkQueue vk = VK_NULL_HANDLE;
    std::unique_ptr<std::mutex> mutex; // made when the first command queue is assigned
    std::unordered_set<VulkanCommandQueue*> virtualQueues;
};

struct VulkanQueueFamily {
    std::vector<VulkanQueue> queues; // empty for families the device does not use
};

} // namespace pravik
