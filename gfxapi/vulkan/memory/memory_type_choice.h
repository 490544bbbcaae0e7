#pragma once
// The choice of a memory type for a kind of use: required properties rule types out,
// preferred and unwanted properties rank the rest.
#include <volk.h>

#include <cstdint>
#include <vector>

#include "vulkan/memory/memory_usage.h"

namespace pravik {

struct MemoryTypeRequest {
    VkMemoryPropertyFlags required = 0;
    VkMemoryPropertyFlags preferred = 0;
    VkMemoryPropertyFlags unwanted = 0;
};

/// The properties asked for by a use.
MemoryTypeRequest memoryTypeRequestFor(MemoryUsage usage);

/// The types allowed by `memoryTypeBits` that have every required property, best
/// first (fewest preferred properties missing plus unwanted ones present; the lower
/// index on a tie). Protected, lazily allocated and vendor-special types are never
/// offered unless required.
std::vector<uint32_t> rankMemoryTypes(const VkPhysicalDeviceMemoryProperties& properties, uint32_t memoryTypeBits,
                                      const MemoryTypeRequest& request);

} // namespace pravik
