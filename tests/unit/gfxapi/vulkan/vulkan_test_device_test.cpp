// The shared test device's own promise: a validation message fails the test that
// caused it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "vulkan_test_device.h"

namespace pravik {
namespace vulkan_test_device_test {
namespace {

// Provokes validation messages on purpose and checks that each one surfaces as a failure of the
// running test. The offending Vulkan calls sit in small functions that take their handles from
// these namespace variables, so a test has to fill the variables before it calls them.
// EXPECT_NONFATAL_FAILURE then runs the function, absorbs the failure and requires its text to
// contain the given identifier. The first test uses an invalid creation, the second a hazard found
// while recording.
VkDevice sharedHandle = VK_NULL_HANDLE;

void createZeroSizedBuffer() {
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = 0; // invalid: the layer reports it
    info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    VkBuffer buffer = VK_NULL_HANDLE;
    // The layer reports the error but may still let the call through, so a buffer that was made
    // after all is destroyed here.
    if (vkCreateBuffer(sharedHandle, &info, nullptr, &buffer) == VK_SUCCESS && buffer != VK_NULL_HANDLE) {
        vkDestroyBuffer(sharedHandle, buffer, nullptr);
    }
}

TEST(VulkanTestDevice, AValidationErrorFailsTheRunningTest) {
    test::VulkanTestDevice* shared = test::VulkanTestDevice::get();
    ASSERT_NE(shared, nullptr);
    sharedHandle = shared->device().vk;
    // The count is static and may include messages from earlier tests, so only its growth is
    // checked.
    const int before = test::VulkanTestDevice::messageCount();
    EXPECT_NONFATAL_FAILURE(createZeroSizedBuffer(), "VUID-VkBufferCreateInfo-size-00912");
    EXPECT_GT(test::VulkanTestDevice::messageCount(), before);
}

// Two copies into the same buffer with no barrier between them: a write-after-write
// hazard that only synchronisation validation sees.
VkCommandBuffer hazardCommands = VK_NULL_HANDLE;
VkBuffer hazardSource = VK_NULL_HANDLE;
VkBuffer hazardDestination = VK_NULL_HANDLE;

void copyTwiceWithoutBarrier() {
    // Covers the whole 64-byte buffer, so both copies write the same bytes.
    const VkBufferCopy region{0, 0, 64};
    vkCmdCopyBuffer(hazardCommands, hazardSource, hazardDestination, 1, &region);
    vkCmdCopyBuffer(hazardCommands, hazardSource, hazardDestination, 1, &region);
}

TEST(VulkanTestDevice, SynchronisationValidationIsOn) {
    test::VulkanTestDevice* shared = test::VulkanTestDevice::get();
    ASSERT_NE(shared, nullptr);
    VulkanDevice& device = shared->device();
    VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    poolInfo.queueFamilyIndex = device.queueFamilyIndices[0];
    VkCommandPool pool = VK_NULL_HANDLE;
    ASSERT_EQ(vkCreateCommandPool(device.vk, &poolInfo, nullptr, &pool), VK_SUCCESS);
    VkCommandBufferAllocateInfo allocateInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    allocateInfo.commandPool = pool;
    allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocateInfo.commandBufferCount = 1;
    ASSERT_EQ(vkAllocateCommandBuffers(device.vk, &allocateInfo, &hazardCommands), VK_SUCCESS);

    VkBufferCreateInfo bufferInfo{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    bufferInfo.size = 64;
    // Both usages are declared so that the copies break no other rule: the macro accepts exactly
    // one failure.
    bufferInfo.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    MemoryAllocation* sourceMemory = nullptr;
    MemoryAllocation* destinationMemory = nullptr;
    ASSERT_EQ(device.allocator->createBuffer(bufferInfo, {MemoryUsage::PreferDevice}, &hazardSource, &sourceMemory,
                                             nullptr),
              VK_SUCCESS);
    ASSERT_EQ(device.allocator->createBuffer(bufferInfo, {MemoryUsage::PreferDevice}, &hazardDestination,
                                             &destinationMemory, nullptr),
              VK_SUCCESS);

    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    ASSERT_EQ(vkBeginCommandBuffer(hazardCommands, &begin), VK_SUCCESS);
    EXPECT_NONFATAL_FAILURE(copyTwiceWithoutBarrier(), "SYNC-HAZARD-WRITE-AFTER-WRITE");
    // The commands are never submitted; the hazard is expected while recording, so there is
    // nothing to wait for before the cleanup.
    vkEndCommandBuffer(hazardCommands);

    // Destroying the pool also frees its command buffer, which still refers to both buffers, so it
    // goes before them.
    vkDestroyCommandPool(device.vk, pool, nullptr);
    device.allocator->destroyBuffer(hazardSource, sourceMemory);
    device.allocator->destroyBuffer(hazardDestination, destinationMemory);
}

} // namespace
} // namespace vulkan_test_device_test
} // namespace pravik
