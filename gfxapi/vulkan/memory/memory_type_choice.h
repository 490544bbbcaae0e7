#pragma once
// The choice of a memory type for a kind of use: required properties rule types out,
// preferred and unwanted properties rank the rest.
#include <volk.h>

#include <array>
#include <cstdint>

#include "gfxapi/vulkan/memory/memory_usage.h"

namespace pravik {

struct MemoryTypeRequest {
    VkMemoryPropertyFlags required = 0;
    VkMemoryPropertyFlags preferred = 0;
    VkMemoryPropertyFlags unwanted = 0;
};

/// The properties asked for by a use.
MemoryTypeRequest memoryTypeRequestFor(MemoryUsage usage);

/// Memory type indices, best first.
struct RankedMemoryTypes {
    std::array<uint32_t, VK_MAX_MEMORY_TYPES> types{};
    uint32_t count = 0;

    bool empty() const { return count == 0; }
    uint32_t front() const { return types[0]; }
    const uint32_t* begin() const { return types.data(); }
    const uint32_t* end() const { return types.data() + count; }
};

/// The types allowed by `memoryTypeBits` that have every required property, best
/// first (fewest preferred properties missing plus unwanted ones present; the lower
/// index on a tie). Protected, lazily allocated and vendor-special types are never
/// offered unless required.
RankedMemoryTypes rankMemoryTypes(const VkPhysicalDeviceMemoryProperties& properties, uint32_t memoryTypeBits,
                                      const MemoryTypeRequest& request);

} // namespace pravik
