#pragma once
// Which physical device a VulkanDevice is made on: the one named by the caller, else
// the best kind (discrete before integrated before virtual before CPU; "other" only
// by name), the earlier one on a tie.
#include <volk.h>

#include <string>
#include <vector>

namespace pravik {

struct PhysicalDeviceCandidate {
    std::string name;
    VkPhysicalDeviceType type;
};

/// other 0, integrated 3, discrete 4, virtual 2, CPU 1; -1 for a type outside the five.
int deviceTypeScore(VkPhysicalDeviceType type);

/// The index of the chosen device, or -1 when none is.
int choosePhysicalDevice(const std::vector<PhysicalDeviceCandidate>& devices, const std::string& preferredName);

} // namespace pravik
