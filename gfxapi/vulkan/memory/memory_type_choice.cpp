#include "vulkan/memory/memory_type_choice.h"

#include <algorithm>
#include <bit>

namespace pravik {

namespace {

// Kinds of memory an ordinary resource must not land in by accident.
constexpr VkMemoryPropertyFlags specialProperties = VK_MEMORY_PROPERTY_PROTECTED_BIT |
                                                    VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT |
                                                    VK_MEMORY_PROPERTY_DEVICE_COHERENT_BIT_AMD |
                                                    VK_MEMORY_PROPERTY_DEVICE_UNCACHED_BIT_AMD;

} // namespace

MemoryTypeRequest memoryTypeRequestFor(MemoryUsage usage) {
    switch (usage) {
    case MemoryUsage::PreferDevice:
        // Host-visible memory is left to the uploads where device-local memory without it exists.
        return {0, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT};
    case MemoryUsage::HostSequentialWrite:
        // Write-combined system memory: coherent, uncached, and not the scarce device-local kind.
        return {VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT, VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
                VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_CACHED_BIT};
    case MemoryUsage::HostRandomAccess:
        return {VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT,
                VK_MEMORY_PROPERTY_HOST_CACHED_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
                VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT};
    case MemoryUsage::DeviceHostVisible:
        return {VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT,
                VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, VK_MEMORY_PROPERTY_HOST_CACHED_BIT};
    case MemoryUsage::Unknown:
        break;
    }
    return {};
}

std::vector<uint32_t> rankMemoryTypes(const VkPhysicalDeviceMemoryProperties& properties, uint32_t memoryTypeBits,
                                      const MemoryTypeRequest& request) {
    struct Candidate {
        uint32_t index;
        int cost;
    };
    std::vector<Candidate> candidates;
    for (uint32_t i = 0; i < properties.memoryTypeCount && i < 32; ++i) {
        const VkMemoryPropertyFlags flags = properties.memoryTypes[i].propertyFlags;
        if ((memoryTypeBits & (1u << i)) == 0 || (flags & request.required) != request.required) {
            continue;
        }
        if ((flags & specialProperties & ~request.required) != 0) {
            continue;
        }
        const int cost = std::popcount(request.preferred & ~flags) + std::popcount(request.unwanted & flags);
        candidates.push_back({i, cost});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
    std::vector<uint32_t> ranked;
    ranked.reserve(candidates.size());
    for (const Candidate& candidate : candidates) {
        ranked.push_back(candidate.index);
    }
    return ranked;
}

} // namespace pravik
