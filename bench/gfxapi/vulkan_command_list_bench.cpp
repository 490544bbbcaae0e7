// Recording cost of the Vulkan command list on the CPU. Draws: a pass of 256 draws
// through the list (which opens the pass at the first draw) against the same pass made
// of native calls. Barriers: batches of four texture barriers whose stages and layouts
// the list completes from what it remembers, against the same batches prepared once
// and handed to vkCmdPipelineBarrier. Every iteration re-records the command buffer
// from its reset; nothing is submitted.
//
// Runs on the machine's preferred Vulkan device (lavapipe where there is no GPU),
// without validation, so the figures are the back end's own.
#include <benchmark/benchmark.h>

#include "bench_vulkan_device.h"
#include "gfxapi/vulkan/vulkan_command_list.h"
#include "gfxapi/vulkan/vulkan_command_queue.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_framebuffer.h"
#include "gfxapi/vulkan/vulkan_interface.h"
#include "gfxapi/vulkan/vulkan_texture.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace pravik {
namespace {

constexpr uint32_t drawsPerPass = 256;
// 64 batches of 4 textures make 256 image barriers in one recording. The count is even, which the
// baseline's alternating layouts rely on.
constexpr uint32_t batchesPerRecording = 64;
constexpr uint32_t texturesPerBatch = 4;

// A 16 x 16 colour texture with one mip level and one layer. Callers vary only the flags; the
// barrier baseline's subresource range depends on the single level and layer.
std::unique_ptr<RenderTexture> smallTexture(RenderDevice& device, uint32_t flags) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = 16;
    desc.height = 16;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = RenderFormat::R8G8B8A8_UNORM;
    desc.flags = flags;
    return device.createTexture(desc);
}

// A direct queue's list, a target and its framebuffer.
struct Recording {
    // The declaration order matters: members are initialised in this order, and the list is
    // created from the queue.
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandList> list;
    std::unique_ptr<RenderTexture> target;
    std::unique_ptr<RenderFramebuffer> framebuffer;

    explicit Recording(VulkanDevice& device)
        : queue(device.createCommandQueue(RenderCommandListType::DIRECT)), list(queue->createCommandList()),
          target(smallTexture(device, RenderTextureFlag::RENDER_TARGET)) {
        // The description only points at this array, so the array has to stay in scope until
        // createFramebuffer has returned.
        const RenderTexture* attachments[] = {target.get()};
        RenderFramebufferDesc desc;
        desc.colorAttachments = attachments;
        desc.colorAttachmentsCount = 1;
        framebuffer = device.createFramebuffer(desc);
    }
    // Gives access to the native command buffer. The cast holds because the list comes from a
    // VulkanDevice's queue.
    VulkanCommandList& vulkanList() { return static_cast<VulkanCommandList&>(*list); }
    // Releases in reverse order of creation: the framebuffer before the texture it refers to, the
    // list before its queue.
    ~Recording() {
        framebuffer.reset();
        target.reset();
        list.reset();
        queue.reset();
    }
};

// Starts a native recording from an empty command buffer, so commands from earlier iterations do
// not pile up. Both baselines call it inside the timed loop, as the list benchmarks do with
// begin().
void beginNative(VkCommandBuffer commandBuffer) {
    vkResetCommandBuffer(commandBuffer, 0);
    VkCommandBufferBeginInfo beginInfo = {};
    beginInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(commandBuffer, &beginInfo);
}

// Baseline for draws: the pass is begun and ended by hand around 256 native draws. Only the setup
// of the pass description is left out of the timing.
void drawBaseline(benchmark::State& state) {
    VulkanDevice* device = benchVulkanDevice();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    Recording recording(*device);
    // This is the list's own command buffer, recorded to directly. The list's begin and end are
    // not called here, so its bookkeeping adds nothing to the baseline.
    const VkCommandBuffer commandBuffer = recording.vulkanList().commandBuffer;
    const auto& framebuffer = static_cast<const VulkanFramebuffer&>(*recording.framebuffer);
    VkRenderPassBeginInfo passBegin = {};
    passBegin.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    passBegin.renderPass = framebuffer.renderPass;
    passBegin.framebuffer = framebuffer.vk;
    // The render area covers the whole framebuffer, 16 x 16 as smallTexture makes it.
    passBegin.renderArea = {{0, 0}, {framebuffer.width, framebuffer.height}};
    for (auto _ : state) {
        beginNative(commandBuffer);
        vkCmdBeginRenderPass(commandBuffer, &passBegin, VK_SUBPASS_CONTENTS_INLINE);
        for (uint32_t draw = 0; draw < drawsPerPass; draw++) {
            // One triangle per draw, each starting where the last ended: draw 2 starts at vertex
            // 6, draw 255 at vertex 765.
            vkCmdDraw(commandBuffer, 3, 1, draw * 3, 0);
        }
        vkCmdEndRenderPass(commandBuffer);
        vkEndCommandBuffer(commandBuffer);
    }
    state.SetItemsProcessed(state.iterations() * drawsPerPass);
}

// The same 256 draws through the list's interface. No call opens the pass explicitly; the first
// drawInstanced does, so that cost is spread over the recording's draws.
void drawThroughList(benchmark::State& state) {
    VulkanDevice* device = benchVulkanDevice();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    Recording recording(*device);
    RenderCommandList& list = *recording.list;
    for (auto _ : state) {
        list.begin();
        // Set again after each begin(), since every iteration records a whole pass anew.
        list.setFramebuffer(recording.framebuffer.get());
        for (uint32_t draw = 0; draw < drawsPerPass; draw++) {
            list.drawInstanced(3, 1, draw * 3, 0);
        }
        list.end();
    }
    state.SetItemsProcessed(state.iterations() * drawsPerPass);
}

// Owns the textures one batch moves between layouts. The prepared batches hold only handles or raw
// pointers to them, so this object must outlive the timed loop.
struct BarrierTextures {
    std::array<std::unique_ptr<RenderTexture>, texturesPerBatch> textures;

    explicit BarrierTextures(VulkanDevice& device) {
        for (auto& texture : textures) {
            texture = smallTexture(device, RenderTextureFlag::NONE);
        }
    }
};

// Baseline for barriers: the structures are filled in once, and the timed loop only hands them to
// Vulkan.
void barrierBaseline(benchmark::State& state) {
    VulkanDevice* device = benchVulkanDevice();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    Recording recording(*device);
    BarrierTextures textures(*device);
    const VkCommandBuffer commandBuffer = recording.vulkanList().commandBuffer;
    // The two alternating batches, prepared once: what a caller that tracks nothing
    // itself would hand over with fixed stages.
    std::array<std::array<VkImageMemoryBarrier, texturesPerBatch>, 2> batches = {};
    const VkImageLayout layouts[] = {VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL};
    // Batch b moves its textures from the other layout to its own: batch 0 from transfer source to
    // shader read, batch 1 back again. Each old layout therefore matches what the batch before it
    // left.
    for (uint32_t b = 0; b < 2; b++) {
        for (uint32_t t = 0; t < texturesPerBatch; t++) {
            VkImageMemoryBarrier& barrier = batches[b][t];
            barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
            // The general memory read and write bits cover either direction, so the two batches
            // differ in their layouts alone.
            barrier.srcAccessMask = barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
            barrier.oldLayout = layouts[1 - b];
            barrier.newLayout = layouts[b];
            // Ignored on both sides means no transfer of queue family ownership.
            barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
            barrier.image = static_cast<const VulkanTexture&>(*textures.textures[t]).vk;
            barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        }
    }
    for (auto _ : state) {
        beginNative(commandBuffer);
        // Batch 63 is odd and ends in the transfer source layout, which is the one batch 0 starts
        // from, so the sequence also joins up from one recording to the next.
        for (uint32_t batch = 0; batch < batchesPerRecording; batch++) {
            vkCmdPipelineBarrier(commandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                                 0, 0, nullptr, 0, nullptr, texturesPerBatch, batches[batch % 2].data());
        }
        vkEndCommandBuffer(commandBuffer);
    }
    // An item is one batch of four barriers, so an iteration counts 64 items, not 256. The list's
    // benchmark counts the same way.
    state.SetItemsProcessed(state.iterations() * batchesPerRecording);
}

// The same alternation through the list. An entry names just a texture and the layout wanted; the
// old layout and source stages come from the list's own tracking, which is the work being
// measured.
void barrierThroughList(benchmark::State& state) {
    VulkanDevice* device = benchVulkanDevice();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    Recording recording(*device);
    BarrierTextures textures(*device);
    RenderCommandList& list = *recording.list;
    std::array<std::array<RenderTextureBarrier, texturesPerBatch>, 2> batches;
    const RenderTextureLayout layouts[] = {RenderTextureLayout::SHADER_READ, RenderTextureLayout::COPY_SOURCE};
    // Paired by index with the layouts above: shader read goes with the graphics stage, copy
    // source with the copy stage.
    const uint32_t stages[] = {RenderBarrierStage::GRAPHICS, RenderBarrierStage::COPY};
    for (uint32_t b = 0; b < 2; b++) {
        for (uint32_t t = 0; t < texturesPerBatch; t++) {
            batches[b][t] = {textures.textures[t].get(), layouts[b]};
        }
    }
    for (auto _ : state) {
        list.begin();
        for (uint32_t batch = 0; batch < batchesPerRecording; batch++) {
            // The null pointer and zero count mean that no buffer barriers are passed. Alternating
            // keeps consecutive batches asking for different layouts, so the list has a transition
            // to work out rather than a repeated state.
            list.barriers(stages[batch % 2], nullptr, 0, batches[batch % 2].data(), texturesPerBatch);
        }
        list.end();
    }
    state.SetItemsProcessed(state.iterations() * batchesPerRecording);
}

// The part before the colon groups each list benchmark with its baseline.
BENCHMARK(drawBaseline)->Name("cmd_record_draw:baseline");
BENCHMARK(drawThroughList)->Name("cmd_record_draw:drawInstanced");
BENCHMARK(barrierBaseline)->Name("cmd_record_barriers:baseline");
BENCHMARK(barrierThroughList)->Name("cmd_record_barriers:barriers");

} // namespace
} // namespace pravik
