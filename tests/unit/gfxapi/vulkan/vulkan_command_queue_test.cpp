// Command queues, fences and semaphores on lavapipe with validation on: the binding of
// command queues to native queues, fence round trips, semaphores between submissions
// and submissions from several threads at once through command queues that share one
// native queue (the validation layer's thread checks report any unlocked overlap).
#include <gtest/gtest.h>

#include "gfxapi/vulkan/vulkan_command_queue.h"
#include "gfxapi/vulkan/vulkan_command_sync.h"
#include "vulkan_test_device.h"

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace pravik {
namespace vulkan_command_queue_test {
namespace {

// Drives the command queue code through the abstract render interfaces and checks the outcome on
// the native Vulkan objects, which it reaches with unchecked downcasts like the one here. The
// tests that need a device borrow it from VulkanTestDevice, create queues, fences, semaphores and
// lists on it, submit with executeCommandLists and then block in waitForCommandFence, which also
// resets the fence for its next use. CopyRoundTrip gives visible proof that submitted work ran, by
// pushing a known byte through a GPU copy. Some tests swap the global Vulkan function pointers to
// observe or fail a call, and must put them back because later tests call through the same
// pointers.
VkFence nativeFence(const std::unique_ptr<RenderCommandFence>& fence) {
    return static_cast<VulkanCommandFence*>(fence.get())->vk;
}

std::unique_ptr<RenderBuffer> makeBuffer(VulkanDevice& device, RenderHeapType heap, uint64_t size) {
    RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = heap;
    return device.createBuffer(desc);
}

// A buffer the CPU fills and one the GPU copies it into, then read back.
struct CopyRoundTrip {
    // Buffer creation, fill, copy and check all use this one size, so the check covers exactly the
    // bytes that were copied.
    static constexpr uint64_t size = 256;
    std::unique_ptr<RenderBuffer> source;
    std::unique_ptr<RenderBuffer> destination;

    explicit CopyRoundTrip(VulkanDevice& device)
        : source(makeBuffer(device, RenderHeapType::UPLOAD, size)),
          destination(makeBuffer(device, RenderHeapType::READBACK, size)) {}

    // Returns void because a fatal gtest assertion needs that. A failed map therefore ends only
    // this method, and the caller carries on to record and submit. Call it only when no submitted
    // copy is still reading the source.
    void fill(uint8_t value) {
        void* mapped = source->map(0, nullptr);
        ASSERT_NE(mapped, nullptr);
        std::memset(mapped, value, size);
        source->unmap(0, nullptr);
    }
    // Records the list from scratch each time, so the list must not be in flight. The callers
    // ensure this by waiting on the fence of the previous submission first.
    void record(RenderCommandList& list) {
        list.begin();
        list.copyBufferRegion({destination.get(), 0}, {source.get(), 0}, size);
        list.end();
    }
    // Whether every byte of the destination holds `value`.
    bool holds(uint8_t value) {
        // Meaningful only after the fence wait for the copy has returned. A null mapping yields
        // false without entering the loop, and the loop stops at the first byte that differs.
        const uint8_t* mapped = static_cast<const uint8_t*>(destination->map(0, nullptr));
        bool all = mapped != nullptr;
        for (uint64_t i = 0; all && i < size; i++) {
            all = mapped[i] == value;
        }
        destination->unmap(0, nullptr);
        return all;
    }
};

TEST(VulkanCommandQueue, EachTypeUsesItsFamily) {
    // Three different numbers, none of them a valid index into the array, so returning an index
    // instead of the family, or mixing two families up, fails the check. UNKNOWN is expected to
    // fall back to the graphics entry.
    const std::array<uint32_t, 3> families = {7, 8, 9}; // graphics, compute, copy
    EXPECT_EQ(vulkanQueueFamilyFor(families, RenderCommandListType::DIRECT), 7u);
    EXPECT_EQ(vulkanQueueFamilyFor(families, RenderCommandListType::COMPUTE), 8u);
    EXPECT_EQ(vulkanQueueFamilyFor(families, RenderCommandListType::COPY), 9u);
    EXPECT_EQ(vulkanQueueFamilyFor(families, RenderCommandListType::UNKNOWN), 7u);
}

TEST(VulkanCommandQueue, CommandQueuesSpreadOverTheFamilysNativeQueues) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    // A reference to the device's own list, not a copy. Adding an entry can move the elements, and
    // command queues keep pointers to them, so the list is extended before any command queue of
    // this test exists.
    std::vector<VulkanQueue>& queues = device.queueFamilies[device.queueFamilyIndices[0]].queues;
    ASSERT_EQ(queues.size(), 1u) << "lavapipe gives one graphics queue";
    // A second native queue for the family, as a device with two would have; nothing is
    // submitted while it is there.
    queues.emplace_back();
    // Both entries name the same native handle, so command queues built on the second entry still
    // refer to a real queue.
    queues[1].vk = queues[0].vk;

    {
        // The inner scope destroys the command queues while both entries still exist, because each
        // one removes itself from the virtualQueues set of its entry on destruction.
        std::vector<std::unique_ptr<VulkanCommandQueue>> made;
        // Use counts before each creation are 0/0, 1/0 and 1/1, which pick entries 0, 1 and, on
        // the tie, 0 again. The counts end at 2/1.
        for (int i = 0; i < 3; i++) {
            made.push_back(std::make_unique<VulkanCommandQueue>(&device, RenderCommandListType::DIRECT));
        }
        EXPECT_EQ(made[0]->queueIndex, 0u);
        EXPECT_EQ(made[1]->queueIndex, 1u);
        EXPECT_EQ(made[2]->queueIndex, 0u) << "the least-used queue, the lowest index on a tie";
        EXPECT_EQ(made[2]->queue, &queues[0]);
        EXPECT_EQ(made[0]->familyIndex, device.queueFamilyIndices[0]);
        EXPECT_EQ(queues[0].virtualQueues.size(), 2u);
        EXPECT_EQ(queues[1].virtualQueues.size(), 1u);
        EXPECT_NE(queues[1].mutex, nullptr) << "made with its first command queue";
        made[0].reset();
        // Shows that the right member was removed: the third command queue is the one left on
        // entry 0.
        EXPECT_EQ(queues[0].virtualQueues.count(made[2].get()), 1u);
        EXPECT_EQ(queues[0].virtualQueues.size(), 1u) << "a destroyed queue leaves its native queue";
        // Now queue 0 and 1 hold one each: the tie goes to 0 again.
        EXPECT_EQ(leastUsedVulkanQueue(queues), 0u);
    }
    EXPECT_TRUE(queues[0].virtualQueues.empty());
    EXPECT_TRUE(queues[1].virtualQueues.empty());
    // Gives the borrowed device its original queue list back. The checks made since the entry was
    // added are EXPECTs, which do not return early, so a failing one cannot skip this step.
    queues.pop_back();
}

TEST(VulkanCommandQueue, AFenceSignalsWaitsResetsAndServesTheNextSubmission) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    std::unique_ptr<RenderCommandQueue> queue = device.createCommandQueue(RenderCommandListType::DIRECT);
    ASSERT_NE(queue, nullptr);
    std::unique_ptr<RenderCommandFence> fence = device.createCommandFence();
    ASSERT_NE(nativeFence(fence), VK_NULL_HANDLE);

    // A submission without a fence first: the fenced one after it completes after it.
    queue->executeCommandLists(nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
    // Vulkan requires a fence to be unsignalled when it is submitted, so rounds 1 and 2 are valid
    // only because the wait of the round before reset it.
    for (int round = 0; round < 3; round++) {
        queue->executeCommandLists(nullptr, 0, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
        EXPECT_EQ(vkGetFenceStatus(device.vk, nativeFence(fence)), VK_NOT_READY)
            << "reset after the wait, round " << round;
    }
}

TEST(VulkanCommandQueue, AListsWorkIsDoneWhenItsFenceWaitReturnsAndTheListIsRecordedAgain) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    std::unique_ptr<RenderCommandQueue> queue = device.createCommandQueue(RenderCommandListType::DIRECT);
    std::unique_ptr<RenderCommandFence> fence = device.createCommandFence();
    std::unique_ptr<RenderCommandList> list = queue->createCommandList();
    ASSERT_NE(list, nullptr);
    CopyRoundTrip copy(device);
    const RenderCommandList* lists[] = {list.get()};
    // Each round uses a new value, so bytes left over from the previous round cannot pass for a
    // successful copy.
    for (uint8_t value : {0x5Au, 0xC3u, 0x01u}) {
        copy.fill(value);
        copy.record(*list);
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
        EXPECT_TRUE(copy.holds(value)) << int(value);
    }
    list.reset(); // before its queue
}

TEST(VulkanCommandQueue, SemaphoresOrderSubmissionsAcrossCommandQueues) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    std::unique_ptr<RenderCommandQueue> first = device.createCommandQueue(RenderCommandListType::DIRECT);
    std::unique_ptr<RenderCommandQueue> second = device.createCommandQueue(RenderCommandListType::COMPUTE);
    std::unique_ptr<RenderCommandSemaphore> a = device.createCommandSemaphore();
    std::unique_ptr<RenderCommandSemaphore> b = device.createCommandSemaphore();
    ASSERT_NE(static_cast<VulkanCommandSemaphore*>(a.get())->vk, VK_NULL_HANDLE);
    std::unique_ptr<RenderCommandFence> fence = device.createCommandFence();

    // Each round: the first queue signals both semaphores, the second waits on both and
    // signals the fence. A wait on an unsignalled semaphore, or a semaphore signalled
    // twice without a wait in between, is reported by validation.
    for (int round = 0; round < 3; round++) {
        RenderCommandSemaphore* both[] = {a.get(), b.get()};
        // The signalling submission has to come first: a binary semaphore may only be waited on
        // once its signal has been submitted. The wait then unsignals both, which leaves them
        // ready for the next round.
        first->executeCommandLists(nullptr, 0, nullptr, 0, both, 2, nullptr);
        second->executeCommandLists(nullptr, 0, both, 2, nullptr, 0, fence.get());
        second->waitForCommandFence(fence.get());
    }
    // A chain through one semaphore, the fence on the last link.
    RenderCommandSemaphore* one[] = {a.get()};
    first->executeCommandLists(nullptr, 0, nullptr, 0, one, 1, nullptr);
    // Waits on and signals the same semaphore. The wait consumes the first signal before this
    // submission raises its own, so signals and waits stay paired along the chain.
    second->executeCommandLists(nullptr, 0, one, 1, one, 1, nullptr);
    // Each link waits for the one before it, so this single fence covers all three submissions.
    first->executeCommandLists(nullptr, 0, one, 1, nullptr, 0, fence.get());
    first->waitForCommandFence(fence.get());
    EXPECT_EQ(vkGetFenceStatus(device.vk, nativeFence(fence)), VK_NOT_READY);
}

// What reached vkQueueSubmit, captured by a stand-in that passes the call on.
struct CapturedSubmit {
    static inline std::vector<VkCommandBuffer> commandBuffers;
    static inline std::vector<VkSemaphore> waits, signals;
    static inline std::vector<VkPipelineStageFlags> stages;
    // Kept apart from the vectors, since a null pointer and a non-null pointer with a count of
    // zero both give an empty vector.
    static inline bool nullWaits = false, nullStages = false, nullBuffers = false, nullSignals = false;
    static inline uint32_t submitCount = 0;
    static inline VkFence fence = VK_NULL_HANDLE;
    static inline PFN_vkQueueSubmit real = nullptr;

    CapturedSubmit() {
        real = vkQueueSubmit;
        vkQueueSubmit = [](VkQueue queue, uint32_t count, const VkSubmitInfo* submits, VkFence submitFence) {
            const VkSubmitInfo& s = submits[0];
            submitCount = count;
            fence = submitFence;
            // The handles are copied out because the arrays belong to the caller and need not
            // outlive the call.
            commandBuffers.assign(s.pCommandBuffers, s.pCommandBuffers + s.commandBufferCount);
            waits.assign(s.pWaitSemaphores, s.pWaitSemaphores + s.waitSemaphoreCount);
            stages.assign(s.pWaitDstStageMask, s.pWaitDstStageMask + s.waitSemaphoreCount);
            signals.assign(s.pSignalSemaphores, s.pSignalSemaphores + s.signalSemaphoreCount);
            nullWaits = s.pWaitSemaphores == nullptr;
            nullStages = s.pWaitDstStageMask == nullptr;
            nullBuffers = s.pCommandBuffers == nullptr;
            nullSignals = s.pSignalSemaphores == nullptr;
            return real(queue, count, submits, submitFence);
        };
    }
    ~CapturedSubmit() { vkQueueSubmit = real; }
};

TEST(VulkanCommandQueue, OneSubmissionCarriesTheListsSemaphoresAndFence) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    std::unique_ptr<RenderCommandQueue> queue = device.createCommandQueue(RenderCommandListType::DIRECT);
    std::unique_ptr<RenderCommandFence> fence = device.createCommandFence();
    std::unique_ptr<RenderCommandSemaphore> a = device.createCommandSemaphore();
    std::unique_ptr<RenderCommandSemaphore> b = device.createCommandSemaphore();
    std::unique_ptr<RenderCommandList> first = queue->createCommandList();
    std::unique_ptr<RenderCommandList> second = queue->createCommandList();
    // The lists stay empty, but they must be begun and ended before they can be submitted.
    for (RenderCommandList* list : {first.get(), second.get()}) {
        list->begin();
        list->end();
    }
    const VkSemaphore nativeA = static_cast<VulkanCommandSemaphore*>(a.get())->vk;
    const VkSemaphore nativeB = static_cast<VulkanCommandSemaphore*>(b.get())->vk;
    CapturedSubmit captured;

    // Empty arrays reach Vulkan as null pointers, and no fence as a null fence.
    queue->executeCommandLists(nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
    EXPECT_EQ(CapturedSubmit::submitCount, 1u);
    EXPECT_TRUE(CapturedSubmit::nullWaits && CapturedSubmit::nullStages && CapturedSubmit::nullBuffers &&
                CapturedSubmit::nullSignals);
    EXPECT_EQ(CapturedSubmit::fence, VK_NULL_HANDLE);

    // The order b, a is the reverse of the creation order, so a sorted or reversed array would
    // show. These signals really happen, and the later submission that waits on both semaphores
    // consumes them.
    RenderCommandSemaphore* signalBoth[] = {b.get(), a.get()};
    queue->executeCommandLists(nullptr, 0, nullptr, 0, signalBoth, 2, nullptr);
    EXPECT_EQ(CapturedSubmit::signals, (std::vector<VkSemaphore>{nativeB, nativeA}));
    EXPECT_TRUE(CapturedSubmit::nullWaits && CapturedSubmit::nullStages);

    const RenderCommandList* lists[] = {second.get(), first.get()};
    RenderCommandSemaphore* waitBoth[] = {a.get(), b.get()};
    queue->executeCommandLists(lists, 2, waitBoth, 2, nullptr, 0, fence.get());
    EXPECT_EQ(CapturedSubmit::commandBuffers,
              (std::vector<VkCommandBuffer>{vulkanCommandBuffer(second.get()), vulkanCommandBuffer(first.get())}))
        << "in the given order";
    EXPECT_EQ(CapturedSubmit::waits, (std::vector<VkSemaphore>{nativeA, nativeB}));
    // Vulkan reads one stage mask per wait semaphore, so two waits need two entries.
    EXPECT_EQ(CapturedSubmit::stages,
              (std::vector<VkPipelineStageFlags>(2, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT)));
    EXPECT_TRUE(CapturedSubmit::nullSignals);
    EXPECT_EQ(CapturedSubmit::fence, nativeFence(fence));
    // The lists may be destroyed only once the GPU has finished with their command buffers.
    queue->waitForCommandFence(fence.get());
    first.reset();
    second.reset();
}

TEST(VulkanCommandQueue, FailedSubmissionsAndWaitsAreReportedAndAFailedWaitKeepsTheFence) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    std::unique_ptr<RenderCommandQueue> queue = device.createCommandQueue(RenderCommandListType::DIRECT);
    std::unique_ptr<RenderCommandFence> fence = device.createCommandFence();

    const PFN_vkQueueSubmit realSubmit = vkQueueSubmit;
    // Nothing reaches the driver, so the fence is neither pending nor signalled and can go
    // straight into the next submission. Waiting on it here would never see a signal.
    vkQueueSubmit = [](VkQueue, uint32_t, const VkSubmitInfo*, VkFence) { return VK_ERROR_OUT_OF_HOST_MEMORY; };
    ::testing::internal::CaptureStderr();
    queue->executeCommandLists(nullptr, 0, nullptr, 0, nullptr, 0, fence.get());
    // The result is printed as unsigned hex: VK_ERROR_OUT_OF_HOST_MEMORY is -1, hence 0xFFFFFFFF.
    // Below, VK_ERROR_DEVICE_LOST is -4, hence 0xFFFFFFFC. The whole captured text must match, so
    // any extra output on stderr fails the check too.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "vkQueueSubmit failed with error code 0xFFFFFFFF.\n");
    vkQueueSubmit = realSubmit;

    // The wait really happens, then reports a lost device: the fence is not reset.
    queue->executeCommandLists(nullptr, 0, nullptr, 0, nullptr, 0, fence.get());
    // Static so that the captureless lambda can reach it, and assigned in a separate statement so
    // that every run of the test saves the current pointer.
    static PFN_vkWaitForFences realWait;
    realWait = vkWaitForFences;
    vkWaitForFences = [](VkDevice vkDevice, uint32_t count, const VkFence* fences, VkBool32 all, uint64_t timeout) {
        realWait(vkDevice, count, fences, all, timeout);
        return VK_ERROR_DEVICE_LOST;
    };
    ::testing::internal::CaptureStderr();
    queue->waitForCommandFence(fence.get());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "vkWaitForFences failed with error code 0xFFFFFFFC.\n");
    vkWaitForFences = realWait;
    EXPECT_EQ(vkGetFenceStatus(device.vk, nativeFence(fence)), VK_SUCCESS) << "still signalled";
    // With the real function back, this wait finds the fence already signalled and performs the
    // reset that the failed one left out.
    queue->waitForCommandFence(fence.get());
    EXPECT_EQ(vkGetFenceStatus(device.vk, nativeFence(fence)), VK_NOT_READY);
}

TEST(VulkanCommandQueue, ThreadsSubmittingAtOnceTakeTurnsOnTheSharedNativeQueue) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    constexpr int threadCount = 4;
    constexpr int rounds = 150;
    // Made on this thread: creating command queues is not locked.
    std::vector<std::unique_ptr<RenderCommandQueue>> queues;
    std::vector<std::unique_ptr<RenderCommandFence>> fences;
    std::vector<std::unique_ptr<RenderCommandSemaphore>> semaphores;
    for (int t = 0; t < threadCount; t++) {
        // Threads 0 and 2 get DIRECT queues and threads 1 and 3 get COPY queues, so sharing is
        // tested across list types as well.
        queues.push_back(device.createCommandQueue(t % 2 == 0 ? RenderCommandListType::DIRECT
                                                              : RenderCommandListType::COPY));
        fences.push_back(device.createCommandFence());
        semaphores.push_back(device.createCommandSemaphore());
    }
    std::vector<std::unique_ptr<RenderCommandList>> lists;
    std::vector<std::unique_ptr<CopyRoundTrip>> copies;
    for (int t = 0; t < threadCount; t++) {
        lists.push_back(queues[t]->createCommandList());
        copies.push_back(std::make_unique<CopyRoundTrip>(device));
    }
    // Compares the address of the VulkanQueue entry, which also holds the mutex, so equal pointers
    // mean that all the threads contend for one lock.
    const VulkanQueue* shared = static_cast<VulkanCommandQueue*>(queues[0].get())->queue;
    for (const auto& queue : queues) {
        EXPECT_EQ(static_cast<VulkanCommandQueue*>(queue.get())->queue, shared)
            << "lavapipe has one native queue: every command queue shares it";
    }

    // Each round: an empty submission signals the thread's semaphore, the thread's copy
    // waits on it and signals the fence; the copied bytes must be the round's.
    std::vector<int> wrongRounds(threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; t++) {
        // The index is captured by value because the loop changes it while threads run. The rest
        // is captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            RenderCommandQueue* queue = queues[t].get();
            RenderCommandFence* fence = fences[t].get();
            RenderCommandSemaphore* semaphore[] = {semaphores[t].get()};
            const RenderCommandList* list[] = {lists[t].get()};
            CopyRoundTrip& copy = *copies[t];
            for (int round = 0; round < rounds; round++) {
                // Each thread has its own range of 64 values, so a copy that lands in another
                // thread's buffer shows up. Thread 3 in round 149 writes 192 + 21 = 213, and the
                // highest possible value, 192 + 63 = 255, still fits a byte.
                const uint8_t value = static_cast<uint8_t>(t * 64 + round % 64);
                copy.fill(value);
                copy.record(*lists[t]);
                queue->executeCommandLists(nullptr, 0, nullptr, 0, semaphore, 1, nullptr);
                queue->executeCommandLists(list, 1, semaphore, 1, nullptr, 0, fence);
                queue->waitForCommandFence(fence);
                // Each thread writes only its own element, so no lock is needed. The totals are
                // read after the joins.
                wrongRounds[t] += copy.holds(value) ? 0 : 1;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < threadCount; t++) {
        EXPECT_EQ(wrongRounds[t], 0) << "thread " << t;
    }
    lists.clear(); // before their queues
    for (const auto& fence : fences) {
        EXPECT_EQ(vkGetFenceStatus(device.vk, nativeFence(fence)), VK_NOT_READY);
    }
}

} // namespace
} // namespace vulkan_command_queue_test
} // namespace pravik
