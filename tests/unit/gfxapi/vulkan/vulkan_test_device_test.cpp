// The shared test device's own promise: a validation message fails the test that
// caused it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "vulkan_test_device.h"

namespace pravik {
namespace {

VkDevice sharedHandle = VK_NULL_HANDLE;

void createZeroSizedBuffer() {
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = 0; // invalid: the layer reports it
    info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    VkBuffer buffer = VK_NULL_HANDLE;
    if (vkCreateBuffer(sharedHandle, &info, nullptr, &buffer) == VK_SUCCESS && buffer != VK_NULL_HANDLE) {
        vkDestroyBuffer(sharedHandle, buffer, nullptr);
    }
}

TEST(VulkanTestDevice, AValidationErrorFailsTheRunningTest) {
    test::VulkanTestDevice* shared = test::VulkanTestDevice::get();
    ASSERT_NE(shared, nullptr);
    sharedHandle = shared->device().vk;
    const int before = test::VulkanTestDevice::messageCount();
    EXPECT_NONFATAL_FAILURE(createZeroSizedBuffer(), "VUID-VkBufferCreateInfo-size-00912");
    EXPECT_GT(test::VulkanTestDevice::messageCount(), before);
}

} // namespace
} // namespace pravik
