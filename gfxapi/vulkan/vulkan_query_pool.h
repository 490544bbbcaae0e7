#pragma once
// Timestamp queries of the Vulkan back end, read back on the CPU in nanoseconds.
#include <volk.h>

#include <cstdint>
#include <vector>

#include "gfxapi/render_interface.h"

namespace pravik {

struct VulkanDevice;

/// Tick values to nanoseconds: each tick times the period (nanoseconds a tick) in
/// 16.16 fixed point, so a long run of ticks keeps its precision.
void vulkanTicksToNanoseconds(uint64_t* values, size_t count, float timestampPeriod);

struct VulkanQueryPool : RenderQueryPool {
    VulkanDevice* device = nullptr;
    std::vector<uint64_t> results; // ticks after the read, nanoseconds after the conversion
    VkQueryPool vk = VK_NULL_HANDLE;

    /// A timestamp pool of `queryCount` queries; a failure leaves it null with no results.
    VulkanQueryPool(VulkanDevice* device, uint32_t queryCount);
    ~VulkanQueryPool() override;
    VulkanQueryPool(const VulkanQueryPool&) = delete;
    VulkanQueryPool& operator=(const VulkanQueryPool&) = delete;

    /// Reads every query without waiting; when any is not ready yet it reports that and
    /// converts nothing.
    void queryResults() override;
    const uint64_t* getResults() const override { return results.data(); }
    uint32_t getCount() const override { return static_cast<uint32_t>(results.size()); }
};

} // namespace pravik
