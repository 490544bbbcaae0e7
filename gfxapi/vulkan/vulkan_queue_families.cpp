#include "gfxapi/vulkan/vulkan_queue_families.h"

#include <bit>

namespace pravik {

namespace {

// MENDED: graphics and compute queues can always transfer, whether or not the bit is reported (the API says so).
VkQueueFlags abilities(VkQueueFlags flags) {
    if ((flags & (VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT)) != 0) {
        flags |= VK_QUEUE_TRANSFER_BIT;
    }
    return flags;
}

} // namespace

std::array<uint32_t, 3> chooseQueueFamilies(const std::vector<VkQueueFamilyProperties>& families) {
    const VkQueueFlags roles[3] = {
        VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT,
        VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT,
        VK_QUEUE_TRANSFER_BIT,
    };
    std::array<uint32_t, 3> chosen{};
    std::vector<bool> used(families.size(), false);
    for (int role = 0; role < 3; ++role) {
        int best = -1;
        for (size_t i = 0; i < families.size(); ++i) {
            const VkQueueFamilyProperties& family = families[i];
            if ((abilities(family.queueFlags) & roles[role]) != roles[role] || family.queueCount == 0) {
                continue;
            }
            if (best < 0) {
                best = static_cast<int>(i);
                continue;
            }
            const VkQueueFamilyProperties& current = families[static_cast<size_t>(best)];
            const int bits = std::popcount(family.queueFlags);
            const int bestBits = std::popcount(current.queueFlags);
            if (bits < bestBits) {
                best = static_cast<int>(i);
            } else if (bits == bestBits) {
                // More queues win; otherwise a family no earlier role took beats one that was taken.
                if (family.queueCount > current.queueCount || (used[static_cast<size_t>(best)] && !used[i])) {
                    best = static_cast<int>(i);
                }
            }
        }
        chosen[role] = best < 0 ? 0 : static_cast<uint32_t>(best);
        if (!used.empty()) {
            used[chosen[role]] = true;
        }
    }
    return chosen;
}

} // namespace pravik
