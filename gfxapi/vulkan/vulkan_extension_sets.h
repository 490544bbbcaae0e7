#pragma once
// The process-wide sets of instance and device extensions: the ones the back end
// cannot work without and the ones it enables when the driver has them.
#include <string>
#include <vector>

namespace pravik {

struct VulkanExtensionSets {
    std::vector<std::string> requiredInstance;
    std::vector<std::string> optionalInstance;
    std::vector<std::string> requiredDevice;
    std::vector<std::string> optionalDevice;
};

/// Built on first use. The required instance set is "VK_KHR_surface" and the surface
/// extensions of the window system SDL's video driver presents through; with SDL's
/// video not started there is no window to present to, and only "VK_KHR_surface" is
/// required.
const VulkanExtensionSets& vulkanExtensionSets();
/// The sets as they would be built now (vulkanExtensionSets keeps the first).
VulkanExtensionSets buildVulkanExtensionSets();

/// True when `name` is in `set`.
bool containsExtension(const std::vector<std::string>& set, const std::string& name);

} // namespace pravik
