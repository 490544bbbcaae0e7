/*
 * Clears the capability flags whose volk function pointers are null, so it has to run after volk
 * has loaded them; a flag that comes in false is never set.
 */
#include "gfxapi/vulkan/vulkan_entry_points.h"

#include <volk.h>

namespace pravik {

void requireEntryPoints(RenderDeviceCapabilities& capabilities) {
    if (vkCreateRayTracingPipelinesKHR == nullptr || vkCmdTraceRaysKHR == nullptr ||
        vkGetRayTracingShaderGroupHandlesKHR == nullptr || vkCreateAccelerationStructureKHR == nullptr ||
        vkDestroyAccelerationStructureKHR == nullptr || vkGetAccelerationStructureBuildSizesKHR == nullptr ||
        vkCmdBuildAccelerationStructuresKHR == nullptr || vkGetAccelerationStructureDeviceAddressKHR == nullptr) {
        capabilities.raytracing = false;
    }
    // Either the core function or its KHR form will do. Ray tracing goes off as well, since its
    // build inputs and shader binding tables are handed to Vulkan as buffer addresses.
    if (vkGetBufferDeviceAddress == nullptr && vkGetBufferDeviceAddressKHR == nullptr) {
        capabilities.bufferDeviceAddress = false;
        capabilities.raytracing = false;
    }
    if (vkWaitForPresentKHR == nullptr) {
        capabilities.presentWait = false;
    }
    if (vkGetRefreshCycleDurationGOOGLE == nullptr || vkGetPastPresentationTimingGOOGLE == nullptr) {
        capabilities.displayTiming = false;
    }
    if (vkCmdSetSampleLocationsEXT == nullptr) {
        capabilities.sampleLocations = false;
    }
}

} // namespace pravik
