/*
 * Logs a failed call's name and result code; negative codes print as unsigned, -1 as 0xFFFFFFFF.
 */
#include "gfxapi/vulkan/vulkan_result.h"

#include <platform/log.h>

namespace pravik {

void reportVulkanFailure(const char* call, VkResult result) {
    platform::log_line(platform::LogChannel::runtime, "%s failed with error code 0x%X.", call,
                       static_cast<unsigned>(result));
}

} // namespace pravik
