#pragma once
// How the back end reports a failed native call: its name and the result code, on
// standard error. The object that made the call stays alive with a null handle.
#include <volk.h>

namespace pravik {

/// Prints "<call> failed with error code 0x<result>." as one line on standard error.
void reportVulkanFailure(const char* call, VkResult result);

} // namespace pravik
