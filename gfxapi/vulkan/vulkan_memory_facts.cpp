/*
 * Reduces a device's memory heaps and types to a few facts in two independent passes.
 */
#include "gfxapi/vulkan/vulkan_memory_facts.h"

#include <algorithm>

namespace pravik {

namespace {

constexpr uint64_t preferHDRMemory = 0x20000000;

} // namespace

VulkanMemoryFacts vulkanMemoryFacts(const VkPhysicalDeviceMemoryProperties& memory, VkPhysicalDeviceType type) {
    VulkanMemoryFacts facts;
    for (uint32_t i = 0; i < memory.memoryHeapCount; ++i) {
        if ((memory.memoryHeaps[i].flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT) != 0) {
            // Takes the largest heap, not the sum: 256 MiB and 8 GiB give 8 GiB.
            facts.dedicatedVideoMemory = std::max<uint64_t>(facts.dedicatedVideoMemory, memory.memoryHeaps[i].size);
        }
    }
    // The comparison is strict, so exactly 512 MiB does not qualify.
    facts.preferHDR = facts.dedicatedVideoMemory > preferHDRMemory;
    bool localAndVisible = false;
    constexpr VkMemoryPropertyFlags both = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    for (uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
        // One memory type must have both flags; two types with one each do not count.
        localAndVisible = localAndVisible || (memory.memoryTypes[i].propertyFlags & both) == both;
    }
    facts.unifiedMemory = type == VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU && localAndVisible;
    return facts;
}

} // namespace pravik
