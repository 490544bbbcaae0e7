// The allocator on lavapipe, with validation on: ten thousand small buffers in a few
// memory objects whose contents never overlap, buffers and images side by side on
// granularity pages, dedicated memory, and a linear pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "vulkan_test_device.h"

namespace pravik {
namespace vulkan_memory_allocator_test {
namespace {

// Null when there is no test device, so each test asserts on the result before using it. The tests
// work on one shared allocator, which is why they compare its statistics with earlier readings and
// not with fixed totals.
VulkanMemoryAllocator* sharedAllocator() {
    test::VulkanTestDevice* shared = test::VulkanTestDevice::get();
    return shared != nullptr ? shared->device().allocator.get() : nullptr;
}

// The byte range one resource occupies in a memory object, and whether an image or a buffer lives
// there.
struct Placed {
    VkDeviceMemory memory;
    VkDeviceSize offset;
    VkDeviceSize size;
    bool image;
};

// Neighbours in one memory object never overlap, and a buffer and an image never
// share a granularity page.
void expectApart(std::vector<Placed> placed, VkDeviceSize granularity) {
    // Handle order means nothing in itself; it brings the ranges of one memory object together,
    // sorted by offset. The vector is a copy, so the caller's order survives, and the byte check
    // of the first test relies on that when it indexes its list by buffer number.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.memory != b.memory ? a.memory < b.memory : a.offset < b.offset;
    });
    // Looking at neighbours is enough: once the ranges are sorted and each ends before the next
    // begins, no two of them can overlap.
    for (size_t i = 1; i < placed.size(); ++i) {
        const Placed& a = placed[i - 1];
        const Placed& b = placed[i];
        if (a.memory != b.memory) {
            continue;
        }
        ASSERT_LE(a.offset + a.size, b.offset) << "overlap";
        if (a.image != b.image) {
            // The page of the last byte is compared with the page of the next first byte. With a
            // granularity of 1024, a buffer at 0 of 1000 bytes ends in page 0, so an image at 1000
            // fails and one at 1024 passes. The minus one keeps a range that ends exactly at 1024
            // in page 0.
            ASSERT_NE((a.offset + a.size - 1) / granularity, b.offset / granularity) << "a buffer and an image share a page";
        }
    }
}

TEST(VulkanMemoryAllocator, TenThousandSmallBuffersShareAFewMemoryObjectsAndKeepTheirOwnBytes) {
    VulkanMemoryAllocator* allocator = sharedAllocator();
    ASSERT_NE(allocator, nullptr);
    const VkPhysicalDeviceLimits& limits = test::VulkanTestDevice::get()->device().physicalDeviceProperties.limits;
    // Read before anything is created, so that memory objects already held by the shared allocator
    // are not charged to this test.
    const uint32_t memoryObjectsBefore = allocator->statistics().deviceMemoryCount;

    constexpr int count = 10000;
    std::vector<VkBuffer> buffers(count);
    std::vector<MemoryAllocation*> allocations(count);
    std::vector<Placed> placed;
    for (int i = 0; i < count; ++i) {
        VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
        // Sizes run from 16 to 112 bytes in steps of 8, so neighbouring buffers differ in size.
        info.size = 16 + (i % 13) * 8;
        info.usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
        AllocationCreateInfo create{MemoryUsage::HostSequentialWrite};
        create.mapped = true;
        MemoryAllocationInfo where;
        ASSERT_EQ(allocator->createBuffer(info, create, &buffers[i], &allocations[i], &where), VK_SUCCESS) << i;
        ASSERT_NE(where.mappedData, nullptr);
        // memset keeps the low byte of the value: buffer 36 gets 253 and buffer 37 gets 260,
        // stored as 4. As 7 and 256 share no factor, a value comes back only after 256 buffers, so
        // a write that spills into a neighbour changes its bytes.
        std::memset(where.mappedData, i * 7 + 1, info.size); // a pattern of its own
        placed.push_back({where.deviceMemory, where.offset, info.size, false});
    }
    const AllocatorStatistics stats = allocator->statistics();
    const uint32_t memoryObjects = stats.deviceMemoryCount - memoryObjectsBefore;
    EXPECT_LE(memoryObjects, 4u) << "small buffers share blocks (an empty one may be left from before)";
    // The total has to stay below a hundredth of the limit. Where the limit is 4096 or more, 40
    // objects pass (4000) and 41 fail (4100).
    EXPECT_LT(stats.deviceMemoryCount * 100ull, std::min<uint64_t>(limits.maxMemoryAllocationCount, 4096))
        << "far under the device's limit, and under the 4096 that drivers commonly allow";
    expectApart(placed, limits.bufferImageGranularity);

    // Reading starts only after every buffer has been written, so damage done by a later write to
    // an earlier buffer is seen. The mapped pointer is asked for again, which also checks that
    // allocationInfo still leads to the same bytes.
    for (int i = 0; i < count; ++i) {
        const auto* bytes = static_cast<const uint8_t*>(allocator->allocationInfo(allocations[i]).mappedData);
        const uint8_t expected = static_cast<uint8_t>(i * 7 + 1);
        for (VkDeviceSize b = 0; b < placed[i].size; ++b) {
            ASSERT_EQ(bytes[b], expected) << "buffer " << i << " byte " << b;
        }
    }
    for (int i = 0; i < count; ++i) {
        allocator->destroyBuffer(buffers[i], allocations[i]);
    }
    // The earlier statistics were taken with all the buffers alive, so the count must drop by
    // exactly the number destroyed.
    EXPECT_EQ(allocator->statistics().allocationCount, stats.allocationCount - count);
}

TEST(VulkanMemoryAllocator, BuffersAndOptimalImagesSideBySideStayOffEachOthersPages) {
    VulkanMemoryAllocator* allocator = sharedAllocator();
    ASSERT_NE(allocator, nullptr);
    VkDevice device = test::VulkanTestDevice::get()->device().vk;
    const VkDeviceSize granularity =
        test::VulkanTestDevice::get()->device().physicalDeviceProperties.limits.bufferImageGranularity;
    std::vector<Placed> placed;
    std::vector<std::pair<VkBuffer, MemoryAllocation*>> buffers;
    std::vector<std::pair<VkImage, MemoryAllocation*>> images;
    for (int i = 0; i < 40; ++i) {
        VkBufferCreateInfo bufferInfo{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
        // Sizes go from 24 to 63 bytes one at a time, so buffers end at many different distances
        // from a page boundary.
        bufferInfo.size = 24 + i;
        bufferInfo.usage = VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
        VkBuffer buffer;
        MemoryAllocation* allocation;
        MemoryAllocationInfo where;
        ASSERT_EQ(allocator->createBuffer(bufferInfo, {MemoryUsage::PreferDevice}, &buffer, &allocation, &where),
                  VK_SUCCESS);
        // The handle is stored before the image below reuses the same allocation and where
        // variables.
        buffers.emplace_back(buffer, allocation);
        placed.push_back({where.deviceMemory, where.offset, where.size, false});

        VkImageCreateInfo imageInfo{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
        imageInfo.imageType = VK_IMAGE_TYPE_2D;
        imageInfo.format = VK_FORMAT_R8G8B8A8_UNORM;
        imageInfo.extent = {2, 2, 1};
        imageInfo.mipLevels = 1;
        imageInfo.arrayLayers = 1;
        imageInfo.samples = VK_SAMPLE_COUNT_1_BIT;
        // Optimal tiling matters here: the granularity rule concerns linear resources such as
        // buffers next to non-linear ones such as these images.
        imageInfo.tiling = VK_IMAGE_TILING_OPTIMAL;
        imageInfo.usage = VK_IMAGE_USAGE_SAMPLED_BIT;
        VkImage image;
        ASSERT_EQ(allocator->createImage(imageInfo, {MemoryUsage::PreferDevice}, &image, &allocation, &where),
                  VK_SUCCESS);
        images.emplace_back(image, allocation);
        VkMemoryRequirements requirements;
        vkGetImageMemoryRequirements(device, image, &requirements);
        EXPECT_EQ(where.offset % requirements.alignment, 0u);
        placed.push_back({where.deviceMemory, where.offset, where.size, true});
    }
    // On a device whose granularity is 1, the page check asks no more than the overlap check does.
    expectApart(placed, granularity);
    for (auto& [buffer, allocation] : buffers) {
        allocator->destroyBuffer(buffer, allocation);
    }
    for (auto& [image, allocation] : images) {
        allocator->destroyImage(image, allocation);
    }
}

TEST(VulkanMemoryAllocator, DedicatedMemoryAndALinearPoolOnTheDevice) {
    VulkanMemoryAllocator* allocator = sharedAllocator();
    ASSERT_NE(allocator, nullptr);
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = 4096;
    info.usage = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    AllocationCreateInfo own{MemoryUsage::PreferDevice};
    // A buffer of 4096 bytes would fit in a shared block, so it is this flag that must give it
    // memory of its own. It then starts at offset 0, and the dedicated count rises by one.
    own.dedicated = true;
    VkBuffer buffer;
    MemoryAllocation* allocation;
    MemoryAllocationInfo where;
    const uint32_t before = allocator->statistics().dedicatedCount;
    ASSERT_EQ(allocator->createBuffer(info, own, &buffer, &allocation, &where), VK_SUCCESS);
    EXPECT_TRUE(allocation->dedicated());
    EXPECT_EQ(where.offset, 0u);
    EXPECT_EQ(allocator->statistics().dedicatedCount, before + 1);
    allocator->destroyBuffer(buffer, allocation);

    uint32_t memoryType = 0;
    // All type bits are allowed, so the usage alone decides. The pool is tied to the one type
    // found, and the buffers placed in it below ask for the same usage.
    ASSERT_EQ(allocator->findMemoryTypeIndex(~0u, MemoryUsage::HostSequentialWrite, &memoryType), VK_SUCCESS);
    MemoryPoolCreateInfo poolInfo;
    poolInfo.memoryType = memoryType;
    poolInfo.blockSize = 1 << 16;
    // With a single block, all the buffers lie in one memory object and their offsets can be
    // compared. Eight buffers of 1000 bytes take 8000 of its 65536 bytes before alignment.
    poolInfo.maxBlockCount = 1;
    poolInfo.linear = true;
    MemoryPool* pool = nullptr;
    ASSERT_EQ(allocator->createPool(poolInfo, &pool), VK_SUCCESS);
    AllocationCreateInfo fromPool{MemoryUsage::HostSequentialWrite};
    fromPool.pool = pool;
    fromPool.mapped = true;
    std::vector<std::pair<VkBuffer, MemoryAllocation*>> ring;
    VkDeviceSize lastOffset = 0;
    info.size = 1000;
    info.usage = VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(allocator->createBuffer(info, fromPool, &buffer, &allocation, &where), VK_SUCCESS);
        // The first buffer has no predecessor, so comparing starts with the second.
        if (i > 0) {
            EXPECT_GT(where.offset, lastOffset) << "one after another";
        }
        lastOffset = where.offset;
        ring.emplace_back(buffer, allocation);
    }
    // The buffers go back before the pool that holds their memory is destroyed.
    for (auto& [b, a] : ring) {
        allocator->destroyBuffer(b, a);
    }
    allocator->destroyPool(pool);
}

} // namespace
} // namespace vulkan_memory_allocator_test
} // namespace pravik
