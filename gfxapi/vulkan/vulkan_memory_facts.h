#pragma once
// What a device's memory says about the paths the renderer should take: its video
// memory (the largest device-local heap), high-precision targets when that is large,
// and unified memory on integrated GPUs whose device memory the CPU can write.
#include <volk.h>

#include <cstdint>

namespace pravik {

struct VulkanMemoryFacts {
    uint64_t dedicatedVideoMemory = 0;
    bool preferHDR = false;    // more than 512 MiB of video memory
    bool unifiedMemory = false; // an integrated GPU with device-local, host-visible memory
};

VulkanMemoryFacts vulkanMemoryFacts(const VkPhysicalDeviceMemoryProperties& memory, VkPhysicalDeviceType type);

} // namespace pravik
