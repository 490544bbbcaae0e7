// Submission round trips on the Vulkan back end: a submission with a fence, then the
// wait that also resets the fence. The baseline makes exactly the native calls
// (vkQueueSubmit, vkWaitForFences, vkResetFences) with its submit information
// prepared once; the ratios show what gathering the handles into the thread's scratch
// arrays and taking the native queue's mutex add. A second group adds one semaphore
// signalled by a first submission and waited on by the fenced one.
//
// Runs on the machine's preferred Vulkan device (lavapipe where there is no GPU),
// without validation, so the figures are the back end's own.
#include <benchmark/benchmark.h>

#include "bench_vulkan_device.h"
#include "gfxapi/vulkan/vulkan_command_queue.h"
#include "gfxapi/vulkan/vulkan_command_sync.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_interface.h"

#include <memory>
#include <string>
#include <vector>

namespace pravik {
namespace {

void fenceBaseline(benchmark::State& state) {
    VulkanDevice* device = benchVulkanDevice();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    VulkanCommandQueue queue(device, RenderCommandListType::DIRECT);
    VulkanCommandFence fence(device);
    VkSubmitInfo submit = {};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    for (auto _ : state) {
        vkQueueSubmit(queue.queue->vk, 1, &submit, fence.vk);
        vkWaitForFences(device->vk, 1, &fence.vk, VK_TRUE, UINT64_MAX);
        vkResetFences(device->vk, 1, &fence.vk);
    }
    state.SetItemsProcessed(state.iterations());
}

void fenceRoundTrip(benchmark::State& state) {
    VulkanDevice* device = benchVulkanDevice();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    std::unique_ptr<RenderCommandQueue> queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    std::unique_ptr<RenderCommandFence> fence = device->createCommandFence();
    for (auto _ : state) {
        queue->executeCommandLists(nullptr, 0, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
    }
    state.SetItemsProcessed(state.iterations());
}

void semaphoreBaseline(benchmark::State& state) {
    VulkanDevice* device = benchVulkanDevice();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    VulkanCommandQueue queue(device, RenderCommandListType::DIRECT);
    VulkanCommandFence fence(device);
    VulkanCommandSemaphore semaphore(device);
    const VkPipelineStageFlags stage = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    VkSubmitInfo signal = {};
    signal.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    signal.signalSemaphoreCount = 1;
    signal.pSignalSemaphores = &semaphore.vk;
    VkSubmitInfo wait = {};
    wait.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    wait.waitSemaphoreCount = 1;
    wait.pWaitSemaphores = &semaphore.vk;
    wait.pWaitDstStageMask = &stage;
    for (auto _ : state) {
        vkQueueSubmit(queue.queue->vk, 1, &signal, VK_NULL_HANDLE);
        vkQueueSubmit(queue.queue->vk, 1, &wait, fence.vk);
        vkWaitForFences(device->vk, 1, &fence.vk, VK_TRUE, UINT64_MAX);
        vkResetFences(device->vk, 1, &fence.vk);
    }
    state.SetItemsProcessed(state.iterations());
}

void semaphoreRoundTrip(benchmark::State& state) {
    VulkanDevice* device = benchVulkanDevice();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    std::unique_ptr<RenderCommandQueue> queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    std::unique_ptr<RenderCommandFence> fence = device->createCommandFence();
    std::unique_ptr<RenderCommandSemaphore> semaphore = device->createCommandSemaphore();
    RenderCommandSemaphore* semaphores[] = {semaphore.get()};
    for (auto _ : state) {
        queue->executeCommandLists(nullptr, 0, nullptr, 0, semaphores, 1, nullptr);
        queue->executeCommandLists(nullptr, 0, semaphores, 1, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(fenceBaseline)->Name("queue_submit_fence:baseline");
BENCHMARK(fenceRoundTrip)->Name("queue_submit_fence:executeCommandLists+waitForCommandFence");
BENCHMARK(semaphoreBaseline)->Name("queue_submit_semaphore:baseline");
BENCHMARK(semaphoreRoundTrip)->Name("queue_submit_semaphore:executeCommandLists+waitForCommandFence");

} // namespace
} // namespace pravik
