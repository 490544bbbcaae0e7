/*
 * Ranks Vulkan device types and picks one device from a candidate list, by name or by rank.
 */
#include "gfxapi/vulkan/vulkan_device_selection.h"

namespace pravik {

int deviceTypeScore(VkPhysicalDeviceType type) {
    switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_OTHER:
        return 0;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
        return 3;
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
        return 4;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
        return 2;
    case VK_PHYSICAL_DEVICE_TYPE_CPU:
        return 1;
    default:
        return -1;
    }
}

// The first device with the preferred name ends the search whatever its rank, but a type outside
// the five is skipped even when named. Otherwise only a strictly higher score replaces the choice:
// integrated, discrete, discrete scores 3, 4, 4 and gives index 1.
int choosePhysicalDevice(const std::vector<PhysicalDeviceCandidate>& devices, const std::string& preferredName) {
    int chosen = -1;
    int bestScore = 0;
    for (size_t i = 0; i < devices.size(); ++i) {
        const int score = deviceTypeScore(devices[i].type);
        if (score < 0) {
            continue;
        }
        const bool named = devices[i].name == preferredName;
        if (named || score > bestScore) {
            chosen = static_cast<int>(i);
            bestScore = score;
            if (named) {
                break;
            }
        }
    }
    return chosen;
}

} // namespace pravik
