#pragma once
// How many pipelines and shader modules the Vulkan devices of this process have asked the
// driver to build: a frame that creates none gives the driver nothing new to compile.
#include <cstdint>

namespace pravik {

struct VulkanCreationCounts {
    uint64_t pipelines = 0; // graphics, compute and ray-tracing pipelines
    uint64_t shaderModules = 0;
};

VulkanCreationCounts vulkanCreationCounts();

} // namespace pravik
