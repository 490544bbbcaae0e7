/*
 * Turns a kind of use into required, preferred and unwanted property flags, then ranks the
 * device's memory types against them. The two steps are separate and keep no state, so the ranking
 * works for any set of flags. The result is a list rather than a single index, which lets a caller
 * go on to the next type.
 */
#include "gfxapi/vulkan/memory/memory_type_choice.h"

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
    // An empty request gives each remaining type cost zero, so the order is simply that of the
    // indices.
    case MemoryUsage::Unknown:
        break;
    }
    return {};
}

RankedMemoryTypes rankMemoryTypes(const VkPhysicalDeviceMemoryProperties& properties, uint32_t memoryTypeBits,
                                  const MemoryTypeRequest& request) {
    RankedMemoryTypes ranked;
    std::array<int, VK_MAX_MEMORY_TYPES> costs{};
    for (uint32_t i = 0; i < properties.memoryTypeCount && i < VK_MAX_MEMORY_TYPES; ++i) {
        const VkMemoryPropertyFlags flags = properties.memoryTypes[i].propertyFlags;
        // Bit i of memoryTypeBits stands for memory type i; a type must be allowed there and carry
        // all the required flags.
        if ((memoryTypeBits & (1u << i)) == 0 || (flags & request.required) != request.required) {
            continue;
        }
        // A special property rules the type out unless the request requires it; listing it as
        // preferred is not enough.
        if ((flags & specialProperties & ~request.required) != 0) {
            continue;
        }
        // For PreferDevice, a type that is only device-local costs 0, one that is also
        // host-visible costs 1, and a host-visible type that is not device-local costs 2.
        const int cost = std::popcount(request.preferred & ~flags) + std::popcount(request.unwanted & flags);
        // Insertion keeps equal costs in index order.
        uint32_t at = ranked.count;
        // The strict comparison stops at an equal cost, so the earlier index stays in front. costs
        // and ranked.types must shift together.
        while (at > 0 && costs[at - 1] > cost) {
            costs[at] = costs[at - 1];
            ranked.types[at] = ranked.types[at - 1];
            --at;
        }
        costs[at] = cost;
        ranked.types[at] = i;
        ++ranked.count;
    }
    return ranked;
}

} // namespace pravik
