/*
 * Runs one batch of raw Vulkan commands from start to finish. The constructor leaves the command
 * buffer recording, the caller adds commands through buffer() or the helpers, and submitAndWait
 * ends, submits and waits. An object serves one submission, since nothing here resets the buffer
 * or begins it again. The copy helpers assume image layouts that an earlier imageBarrier has to
 * set.
 */
#pragma once
// Raw Vulkan recording for the resource and pipeline tests: one command buffer on the
// device's graphics family, submitted and waited for, and the barriers the tests need
// around uploads, dispatches, render passes and read-backs.
#include <gtest/gtest.h>
#include <volk.h>

#include <cstdint>

namespace pravik::test {

class OneShotCommands {
public:
    OneShotCommands(VkDevice device, uint32_t queueFamily) : device(device) {
        // Takes queue 0 of the family, so the device must have been created with a queue there.
        vkGetDeviceQueue(device, queueFamily, 0, &queue);
        VkCommandPoolCreateInfo poolInfo = {};
        poolInfo.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
        poolInfo.queueFamilyIndex = queueFamily;
        // The constructor uses EXPECT because GoogleTest's ASSERT macros return from the enclosing
        // function with a value, which a constructor cannot do.
        EXPECT_EQ(vkCreateCommandPool(device, &poolInfo, nullptr, &pool), VK_SUCCESS);
        VkCommandBufferAllocateInfo allocateInfo = {};
        allocateInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
        allocateInfo.commandPool = pool;
        allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        allocateInfo.commandBufferCount = 1;
        EXPECT_EQ(vkAllocateCommandBuffers(device, &allocateInfo, &commands), VK_SUCCESS);
        VkCommandBufferBeginInfo beginInfo = {};
        beginInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
        // Tells the driver that this recording is submitted once, which matches how the class is
        // used.
        beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        EXPECT_EQ(vkBeginCommandBuffer(commands, &beginInfo), VK_SUCCESS);
    }

    // Destroying the pool also frees the command buffer, so that needs no call of its own. The
    // buffer must no longer be executing, which the wait in submitAndWait ensures.
    ~OneShotCommands() { vkDestroyCommandPool(device, pool, nullptr); }

    OneShotCommands(const OneShotCommands&) = delete;
    OneShotCommands& operator=(const OneShotCommands&) = delete;

    VkCommandBuffer buffer() const { return commands; }

    void submitAndWait() {
        // A failed assertion returns at once, so a recording that could not be ended is never
        // submitted.
        ASSERT_EQ(vkEndCommandBuffer(commands), VK_SUCCESS);
        VkFenceCreateInfo fenceInfo = {};
        fenceInfo.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
        VkFence fence = VK_NULL_HANDLE;
        ASSERT_EQ(vkCreateFence(device, &fenceInfo, nullptr, &fence), VK_SUCCESS);
        VkSubmitInfo submit = {};
        submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &commands;
        // From here the checks are EXPECT, so that a failure does not skip destroying the fence.
        EXPECT_EQ(vkQueueSubmit(queue, 1, &submit, fence), VK_SUCCESS);
        EXPECT_EQ(vkWaitForFences(device, 1, &fence, VK_TRUE, UINT64_MAX), VK_SUCCESS);
        vkDestroyFence(device, fence, nullptr);
    }

    // One image barrier with its layout change.
    void imageBarrier(VkImage image, VkImageAspectFlags aspect, VkImageLayout from, VkImageLayout to,
                      VkPipelineStageFlags srcStage, VkAccessFlags srcAccess, VkPipelineStageFlags dstStage,
                      VkAccessFlags dstAccess) {
        VkImageMemoryBarrier barrier = {};
        barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
        barrier.srcAccessMask = srcAccess;
        barrier.dstAccessMask = dstAccess;
        barrier.oldLayout = from;
        barrier.newLayout = to;
        // Ignoring both families means that the barrier changes layout and access but hands no
        // ownership from one queue family to another.
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = image;
        // Covers every mip level and array layer of the given aspect, so the whole image must be
        // in the old layout.
        barrier.subresourceRange = {aspect, 0, VK_REMAINING_MIP_LEVELS, 0, VK_REMAINING_ARRAY_LAYERS};
        vkCmdPipelineBarrier(commands, srcStage, dstStage, 0, 0, nullptr, 0, nullptr, 1, &barrier);
    }

    // Everything earlier stages wrote, made visible to the stages that follow.
    void memoryBarrier(VkPipelineStageFlags srcStage, VkAccessFlags srcAccess, VkPipelineStageFlags dstStage,
                       VkAccessFlags dstAccess) {
        VkMemoryBarrier barrier = {};
        barrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
        barrier.srcAccessMask = srcAccess;
        barrier.dstAccessMask = dstAccess;
        vkCmdPipelineBarrier(commands, srcStage, dstStage, 0, 1, &barrier, 0, nullptr, 0, nullptr);
    }

    // A whole 2D image (one level, one layer) from or to a tightly packed buffer.
    void copyBufferToImage(VkBuffer buffer, VkImage image, VkImageAspectFlags aspect, uint32_t width,
                           uint32_t height) {
        const VkBufferImageCopy region = imageRegion(aspect, width, height);
        // The image must already be in the transfer destination layout; this call names the layout
        // but does not change it.
        vkCmdCopyBufferToImage(commands, buffer, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    }
    void copyImageToBuffer(VkImage image, VkImageAspectFlags aspect, VkBuffer buffer, uint32_t width,
                           uint32_t height) {
        const VkBufferImageCopy region = imageRegion(aspect, width, height);
        // Likewise, the image must have been moved to the transfer source layout first.
        vkCmdCopyImageToBuffer(commands, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer, 1, &region);
    }

private:
    // The zeroed row length and image height tell Vulkan that rows follow each other without
    // padding, and the zeroed offset starts at the beginning of the buffer. Mip level 0 and one
    // layer from layer 0 are copied.
    static VkBufferImageCopy imageRegion(VkImageAspectFlags aspect, uint32_t width, uint32_t height) {
        VkBufferImageCopy region = {};
        region.imageSubresource = {aspect, 0, 0, 1};
        region.imageExtent = {width, height, 1};
        return region;
    }

    VkDevice device;
    VkQueue queue = VK_NULL_HANDLE;
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer commands = VK_NULL_HANDLE;
};

} // namespace pravik::test
