/*
 * Lets a test record real commands and then look at what reached Vulkan. ListOnQueue owns the
 * queue, fence and list and runs the recorded work to completion. CountedRecording replaces five
 * of volk's global function pointers with lambdas that note their arguments in one shared
 * RecordedCalls and then call the saved originals, so the commands still take effect. It must be
 * created after volk has loaded its pointers and before the commands of interest are recorded, and
 * its destructor puts the pointers back.
 */
#pragma once
// What the command-list tests share: a command list made by a direct command queue,
// its submission with a fence, and counting stand-ins for volk's recording entry
// points that pass every call on.
#include <gtest/gtest.h>
#include <volk.h>

#include <memory>
#include <vector>

#include "gfxapi/vulkan/vulkan_command_list.h"
#include "gfxapi/vulkan/vulkan_command_queue.h"
#include "gfxapi/vulkan/vulkan_device.h"

namespace pravik::test {

class ListOnQueue {
public:
    explicit ListOnQueue(VulkanDevice& device)
        : queue(device.createCommandQueue(RenderCommandListType::DIRECT)), fence(device.createCommandFence()),
          listPointer(queue->createCommandList()) {}

    // The cast is unchecked and relies on a VulkanDevice handing out Vulkan command lists.
    VulkanCommandList& list() { return static_cast<VulkanCommandList&>(*listPointer); }

    // Submits the list as it stands, without beginning or ending its recording, and returns once
    // the fence reports the work done. After that the test may read the results.
    void submitAndWait() {
        const RenderCommandList* lists[] = {listPointer.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
    }

private:
    // Members are initialised in the order declared here, so the queue exists by the time the
    // constructor asks it for a list.
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandFence> fence;
    std::unique_ptr<RenderCommandList> listPointer; // destroyed before its queue
};

// What the counted entry points were called with.
struct RecordedCalls {
    int beginRenderPass = 0;
    int endRenderPass = 0;
    // The arrays are copied because Vulkan's pointers need to stay valid only during the call.
    // Global memory barriers are passed on but not kept here.
    struct Barrier {
        VkPipelineStageFlags sourceStages;
        VkPipelineStageFlags destinationStages;
        std::vector<VkImageMemoryBarrier> images;
        std::vector<VkBufferMemoryBarrier> buffers;
    };
    std::vector<Barrier> barriers;
    std::vector<VkBufferCopy> bufferCopies;
    std::vector<VkBufferImageCopy> bufferImageCopies;
};

// Swaps volk's pointers for counting wrappers while alive; one at a time.
class CountedRecording {
public:
    CountedRecording() {
        // The record is static and outlives each instance, so it is cleared to start every count
        // at zero.
        calls() = {};
        // The originals are saved before the pointers are replaced. A second instance created
        // while one is alive would save the wrappers as the originals, and each wrapper would then
        // call itself without end.
        realBegin() = vkCmdBeginRenderPass;
        realEnd() = vkCmdEndRenderPass;
        realBarrier() = vkCmdPipelineBarrier;
        realCopyBuffer() = vkCmdCopyBuffer;
        realCopyBufferToImage() = vkCmdCopyBufferToImage;
        vkCmdBeginRenderPass = [](VkCommandBuffer commandBuffer, const VkRenderPassBeginInfo* info,
                                  VkSubpassContents contents) {
            calls().beginRenderPass++;
            realBegin()(commandBuffer, info, contents);
        };
        vkCmdEndRenderPass = [](VkCommandBuffer commandBuffer) {
            calls().endRenderPass++;
            realEnd()(commandBuffer);
        };
        vkCmdPipelineBarrier = [](VkCommandBuffer commandBuffer, VkPipelineStageFlags source,
                                  VkPipelineStageFlags destination, VkDependencyFlags flags, uint32_t memoryCount,
                                  const VkMemoryBarrier* memory, uint32_t bufferCount,
                                  const VkBufferMemoryBarrier* buffers, uint32_t imageCount,
                                  const VkImageMemoryBarrier* images) {
            calls().barriers.push_back({source, destination, {images, images + imageCount},
                                        {buffers, buffers + bufferCount}});
            realBarrier()(commandBuffer, source, destination, flags, memoryCount, memory, bufferCount, buffers,
                          imageCount, images);
        };
        vkCmdCopyBuffer = [](VkCommandBuffer commandBuffer, VkBuffer source, VkBuffer destination, uint32_t count,
                             const VkBufferCopy* regions) {
            // Regions from all calls go into one list, so its size counts regions: one call with
            // three regions adds three entries.
            calls().bufferCopies.insert(calls().bufferCopies.end(), regions, regions + count);
            realCopyBuffer()(commandBuffer, source, destination, count, regions);
        };
        vkCmdCopyBufferToImage = [](VkCommandBuffer commandBuffer, VkBuffer source, VkImage destination,
                                    VkImageLayout layout, uint32_t count, const VkBufferImageCopy* regions) {
            calls().bufferImageCopies.insert(calls().bufferImageCopies.end(), regions, regions + count);
            realCopyBufferToImage()(commandBuffer, source, destination, layout, count, regions);
        };
    }
    ~CountedRecording() {
        vkCmdBeginRenderPass = realBegin();
        vkCmdEndRenderPass = realEnd();
        vkCmdPipelineBarrier = realBarrier();
        vkCmdCopyBuffer = realCopyBuffer();
        vkCmdCopyBufferToImage = realCopyBufferToImage();
    }
    CountedRecording(const CountedRecording&) = delete;
    CountedRecording& operator=(const CountedRecording&) = delete;

    const RecordedCalls& recorded() const { return calls(); }

private:
    // Held in function-local statics because a lambda can become a plain function pointer only if
    // it captures nothing, so the wrappers have no instance to reach.
    static RecordedCalls& calls() {
        static RecordedCalls value;
        return value;
    }
    static PFN_vkCmdBeginRenderPass& realBegin() {
        static PFN_vkCmdBeginRenderPass value = nullptr;
        return value;
    }
    static PFN_vkCmdEndRenderPass& realEnd() {
        static PFN_vkCmdEndRenderPass value = nullptr;
        return value;
    }
    static PFN_vkCmdPipelineBarrier& realBarrier() {
        static PFN_vkCmdPipelineBarrier value = nullptr;
        return value;
    }
    static PFN_vkCmdCopyBuffer& realCopyBuffer() {
        static PFN_vkCmdCopyBuffer value = nullptr;
        return value;
    }
    static PFN_vkCmdCopyBufferToImage& realCopyBufferToImage() {
        static PFN_vkCmdCopyBufferToImage value = nullptr;
        return value;
    }
};

} // namespace pravik::test
