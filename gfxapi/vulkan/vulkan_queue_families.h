#pragma once
// The queue families for graphics, compute and copy work: for each role the family
// with the fewest capabilities that can do it, so dedicated compute and transfer
// families are used where they exist.
#include <volk.h>

#include <array>
#include <cstdint>
#include <vector>

namespace pravik {

/// The families for graphics, compute and copy work, in that order.
std::array<uint32_t, 3> chooseQueueFamilies(const std::vector<VkQueueFamilyProperties>& families);

} // namespace pravik
