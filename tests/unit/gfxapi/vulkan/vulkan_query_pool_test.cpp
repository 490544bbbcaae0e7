// Timestamp queries on lavapipe, and the tick-to-nanosecond conversion.
#include <gtest/gtest.h>

#include "support/command_list_harness.h"
#include "vulkan_test_device.h"
#include "gfxapi/vulkan/vulkan_query_pool.h"

#include <vector>

namespace pravik {
namespace vulkan_query_pool_test {
namespace {

// Checks the conversion of timestamp ticks to nanoseconds on plain numbers, then records real
// timestamps through a command list and reads them back. The device tests keep one order: reset
// the queries, write them in a recorded list, submit and wait, and call queryResults before
// looking at getResults. Both are skipped when the queue family has no valid timestamp bits. The
// last test leaves one of its two queries unwritten, so that the read comes back incomplete.
TEST(VulkanQueryPool, TicksBecomeNanosecondsInSixteenDotSixteen) {
    struct Case {
        float period;
        uint64_t ticks;
        uint64_t nanoseconds;
    };
    const Case cases[] = {
        {1.0f, 123456789, 123456789},
        // Past 64 bits in the product: the wide multiplication keeps the value.
        {1.0f, uint64_t(1) << 62, uint64_t(1) << 62},
        // 52.08 in single precision is 3413115 sixteen-thousandths-and-so-on: 52.0800018...
        {52.08f, 1000, 52080},
        {52.08f, 0, 0},
        {0.5f, 3, 1},
    };
    for (const Case& c : cases) {
        uint64_t value = c.ticks;
        // Converts in place. With a 16.16 period, 0.5 is 32768; times 3 ticks that is 98304, and
        // dropping the low sixteen bits leaves 1, so fractions round down.
        vulkanTicksToNanoseconds(&value, 1, c.period);
        EXPECT_EQ(value, c.nanoseconds) << c.period << " × " << c.ticks;
    }
    // The period must be scaled from its float value: the double 52.08 times 65536 is about
    // 3413114.88 and would truncate to 3413114, turning 1000 ticks into 52079.
    EXPECT_EQ(uint64_t(double(52.08f) * 65536.0), 3413115u);
}

uint32_t timestampValidBits(const VulkanDevice& device) {
    uint32_t count = 0;
    // The first call only fetches the number of families, which sizes the vector that the second
    // call fills.
    vkGetPhysicalDeviceQueueFamilyProperties(device.physicalDevice, &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    vkGetPhysicalDeviceQueueFamilyProperties(device.physicalDevice, &count, families.data());
    return families[device.queueFamilyIndices[0]].timestampValidBits;
}

TEST(VulkanQueryPool, TimestampsOfOneListIncrease) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    if (timestampValidBits(device) == 0) {
        GTEST_SKIP() << "timestamps are off: the graphics queue has no valid timestamp bits";
    }
    std::unique_ptr<RenderQueryPool> pool = device.createQueryPool(3);
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->getCount(), 3u);
    RenderBufferDesc bufferDesc;
    bufferDesc.size = 1 << 20;
    bufferDesc.heapType = RenderHeapType::DEFAULT;
    std::unique_ptr<RenderBuffer> source = device.createBuffer(bufferDesc);
    std::unique_ptr<RenderBuffer> destination = device.createBuffer(bufferDesc);

    test::ListOnQueue queued(device);
    VulkanCommandList& list = queued.list();
    list.begin();
    // Vulkan requires a query to be reset before it is written, so this precedes the first
    // writeTimestamp.
    list.resetQueryPool(pool.get(), 0, 3);
    const RenderBufferBarrier barriers[] = {{source.get(), RenderBufferAccess::READ},
                                            {destination.get(), RenderBufferAccess::WRITE}};
    list.barriers(RenderBarrierStage::COPY, barriers, 2, nullptr, 0);
    list.writeTimestamp(pool.get(), 0);
    list.copyBuffer(destination.get(), source.get());
    list.writeTimestamp(pool.get(), 1);
    list.barriers(RenderBarrierStage::COPY, barriers, 2, nullptr, 0);
    list.copyBuffer(source.get(), destination.get());
    list.writeTimestamp(pool.get(), 2);
    list.end();
    queued.submitAndWait();

    pool->queryResults();
    const uint64_t* results = pool->getResults();
    EXPECT_GT(results[0], 0u);
    // Neighbouring timestamps may be equal when the clock is coarse; only the span over both
    // copies has to be strictly positive.
    EXPECT_LE(results[0], results[1]);
    EXPECT_LE(results[1], results[2]);
    EXPECT_LT(results[0], results[2]) << "a megabyte copied twice takes some time";
}

TEST(VulkanQueryPool, ReadingUnwrittenQueriesReportsNotReadyAndConvertsNothing) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    if (timestampValidBits(device) == 0) {
        GTEST_SKIP() << "timestamps are off: the graphics queue has no valid timestamp bits";
    }
    std::unique_ptr<RenderQueryPool> pool = device.createQueryPool(2);
    test::ListOnQueue queued(device);
    VulkanCommandList& list = queued.list();
    list.begin();
    list.resetQueryPool(pool.get(), 0, 2);
    // Query 1 is reset but gets no timestamp, so it stays unavailable even after the list has
    // finished.
    list.writeTimestamp(pool.get(), 0);
    list.end();
    queued.submitAndWait();

    ::testing::internal::CaptureStderr();
    pool->queryResults();
    const std::string output = ::testing::internal::GetCapturedStderr();
    // Code 1 is VK_NOT_READY, a positive status rather than one of Vulkan's negative errors, and
    // it is still reported.
    EXPECT_NE(output.find("vkGetQueryPoolResults failed with error code 0x1."), std::string::npos) << output;
    EXPECT_EQ(pool->getResults()[1], 0u) << "the unwritten query keeps its zero";
}

} // namespace
} // namespace vulkan_query_pool_test
} // namespace pravik
