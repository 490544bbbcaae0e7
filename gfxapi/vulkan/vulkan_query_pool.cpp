/*
 * Owns a pool of timestamp queries and reads them back into a CPU array. The constructor sizes the
 * array only once the pool exists, so a failed pool reports a count of zero. A successful read
 * fills the array with raw ticks, then converts them in place to nanoseconds.
 */
#include "gfxapi/vulkan/vulkan_query_pool.h"

#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_result.h"

namespace pravik {

void vulkanTicksToNanoseconds(uint64_t* values, size_t count, float timestampPeriod) {
    // With a period of 2.5 the factor is 163840, so 3 ticks give 491520, and the shift leaves 7:
    // the fraction is cut off. The product needs 128 bits because large tick values would overflow
    // 64.
    const auto factor = static_cast<uint64_t>(double(timestampPeriod) * 65536.0);
    for (size_t i = 0; i < count; i++) {
        values[i] = static_cast<uint64_t>((static_cast<unsigned __int128>(values[i]) * factor) >> 16);
    }
}

VulkanQueryPool::VulkanQueryPool(VulkanDevice* device, uint32_t queryCount) : device(device) {
    VkQueryPoolCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO;
    info.queryType = VK_QUERY_TYPE_TIMESTAMP;
    info.queryCount = queryCount;
    const VkResult result = vkCreateQueryPool(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateQueryPool", result);
        vk = VK_NULL_HANDLE;
        return;
    }
    results.resize(queryCount, 0);
}

VulkanQueryPool::~VulkanQueryPool() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyQueryPool(device->vk, vk, nullptr);
    }
}

void VulkanQueryPool::queryResults() {
    // MENDED: a pool that could not be made has nothing to read; its null handle went to Vulkan.
    if (vk == VK_NULL_HANDLE) {
        return;
    }
    const auto count = static_cast<uint32_t>(results.size());
    const VkResult result = vkGetQueryPoolResults(device->vk, vk, 0, count, sizeof(uint64_t) * count,
                                                  results.data(), sizeof(uint64_t), VK_QUERY_RESULT_64_BIT);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkGetQueryPoolResults", result);
        return;
    }
    // Each successful read has just overwritten the whole array with ticks, so no value is
    // converted twice.
    vulkanTicksToNanoseconds(results.data(), results.size(), device->physicalDeviceProperties.limits.timestampPeriod);
}

} // namespace pravik
