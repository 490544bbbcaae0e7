// The allocator over a fake device: blocks shared by many allocations, dedicated
// memory where it is asked for or better, pools with block limits and the linear
// placement, persistent mapping, non-coherent memory, and the device's limits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <memory>
#include <vector>

#include "fake_memory_backend.h"
#include "gfxapi/vulkan/memory/memory_allocator.h"

namespace pravik {
namespace memory_allocator_test {
namespace {

constexpr VkMemoryPropertyFlags local = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
constexpr VkMemoryPropertyFlags visible = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
constexpr VkMemoryPropertyFlags coherent = VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
constexpr VkDeviceSize MiB = 1 << 20;

// The allocator owns the backend, and the raw pointer beside it is for inspecting and adjusting
// the fake. It is valid only as long as the allocator lives.
struct AllocatorFixture : ::testing::Test {
    // Device memory (heap 0) and coherent host memory (heap 1), 64 MiB each.
    explicit AllocatorFixture(std::vector<test::FakeMemoryBackend::Type> types = {{local, 0}, {visible | coherent, 1}},
                              VkDeviceSize blockSize = 4 * MiB) {
        auto owned = std::make_unique<test::FakeMemoryBackend>(std::move(types), std::vector<VkDeviceSize>{64 * MiB, 64 * MiB});
        backend = owned.get();
        allocator = std::make_unique<MemoryAllocator>(std::move(owned), blockSize);
    }

    // By default all memory type bits are set, so the usage alone steers the choice of type.
    static MemoryRequest request(VkDeviceSize size, VkDeviceSize alignment = 16, uint32_t bits = ~0u,
                                 SuballocationKind kind = SuballocationKind::Linear) {
        MemoryRequest r;
        r.requirements = {size, alignment, bits};
        r.kind = kind;
        return r;
    }

    MemoryAllocation* allocate(const MemoryRequest& r, const AllocationCreateInfo& info) {
        MemoryAllocation* allocation = nullptr;
        // A non-fatal check, since ASSERT macros cannot be used in a function that returns a
        // value. Callers that go on to use the pointer test it for null.
        EXPECT_EQ(allocator->allocate(r, info, &allocation), VK_SUCCESS);
        return allocation;
    }

    test::FakeMemoryBackend* backend;
    std::unique_ptr<MemoryAllocator> allocator;
};

TEST_F(AllocatorFixture, ManySmallAllocationsShareAFewBlocksAndNeverOverlap) {
    AllocationCreateInfo upload{MemoryUsage::HostSequentialWrite};
    std::vector<MemoryAllocation*> allocations;
    for (int i = 0; i < 5000; ++i) {
        // Sizes cycle from 256 to 352 bytes, and the 64-byte alignment rounds their spacing up to
        // 256, 320 or 384. All 5000 together need about 1.57 MiB, which a few growing blocks can
        // hold.
        allocations.push_back(allocate(request(256 + (i % 7) * 16, 64), upload));
        ASSERT_NE(allocations.back(), nullptr);
        // Type 1 is the fixture's only host-visible type, so an upload must land there.
        EXPECT_EQ(allocations.back()->memoryType, 1u);
        EXPECT_EQ(allocations.back()->offset % 64, 0u);
    }
    const AllocatorStatistics stats = allocator->statistics();
    EXPECT_EQ(stats.allocationCount, 5000u);
    EXPECT_LE(stats.deviceMemoryCount, 3u) << "blocks start at an eighth of the preferred size and grow";
    EXPECT_EQ(stats.dedicatedCount, 0u);
    // Distinct patterns through the persistent mappings survive every other write.
    for (size_t i = 0; i < allocations.size(); ++i) {
        void* data = nullptr;
        ASSERT_EQ(allocator->map(allocations[i], &data), VK_SUCCESS);
        // Neighbours in the list get different bytes; a pattern returns only after 251
        // allocations.
        std::memset(data, static_cast<int>(i % 251), allocations[i]->size);
    }
    // There were 5000 map calls but only one native map per block, because Vulkan forbids mapping
    // a memory object that is already mapped.
    EXPECT_EQ(backend->mapCalls, static_cast<int>(stats.blockCount)) << "each block is mapped once";
    for (size_t i = 0; i < allocations.size(); ++i) {
        // Reads through the mapping made in the first loop. The allocation is unmapped only after
        // its bytes were compared.
        const auto* bytes = static_cast<const uint8_t*>(allocator->allocationInfo(allocations[i]).mappedData);
        ASSERT_NE(bytes, nullptr);
        for (VkDeviceSize b = 0; b < allocations[i]->size; ++b) {
            ASSERT_EQ(bytes[b], i % 251) << "allocation " << i << " was overwritten";
        }
        allocator->unmap(allocations[i]);
    }
    for (MemoryAllocation* allocation : allocations) {
        allocator->free(allocation);
    }
    const AllocatorStatistics after = allocator->statistics();
    EXPECT_EQ(after.allocationCount, 0u);
    EXPECT_LE(after.deviceMemoryCount, 1u) << "one empty block is kept, the others are freed";
}

TEST_F(AllocatorFixture, DedicatedMemoryWhenAskedRequiredPreferredOrLarge) {
    struct Case {
        const char* what;
        bool ask, required, preferred;
        VkDeviceSize size;
        bool expectDedicated;
    };
    // The fixture's blocks are 4 MiB, so half is 2 MiB, and the last case exceeds it by a single
    // byte.
    const Case cases[] = {
        {"a small allocation shares a block", false, false, false, 4096, false},
        {"asked for", true, false, false, 4096, true},
        {"required by the driver", false, true, false, 4096, true},
        {"preferred by the driver", false, false, true, 4096, true},
        {"larger than half a block", false, false, false, 2 * MiB + 1, true},
    };
    for (const Case& c : cases) {
        MemoryRequest r = request(c.size);
        r.requiresDedicated = c.required;
        r.prefersDedicated = c.preferred;
        // An invented handle that is never used as a buffer. It must be non-null, because the fake
        // marks memory as dedicated only when a target reaches it.
        r.target.buffer = reinterpret_cast<VkBuffer>(0x77);
        AllocationCreateInfo info{MemoryUsage::PreferDevice};
        info.dedicated = c.ask;
        MemoryAllocation* allocation = allocate(r, info);
        ASSERT_NE(allocation, nullptr) << c.what;
        EXPECT_EQ(allocation->dedicated(), c.expectDedicated) << c.what;
        // Compares what the backend was told with what the allocation says about itself.
        EXPECT_EQ(backend->objects.at(allocation->memory).dedicated, c.expectDedicated) << c.what;
        if (c.expectDedicated) {
            EXPECT_EQ(backend->objects.at(allocation->memory).size, c.size) << "exactly the resource's size";
        }
        allocator->free(allocation);
    }
}

TEST_F(AllocatorFixture, PoolsKeepTheirBlockLimitsAndTheLinearPlacement) {
    MemoryPool* pool = nullptr;
    MemoryPoolCreateInfo info;
    info.memoryType = 1;
    info.blockSize = 1 * MiB;
    info.minBlockCount = 1;
    // Two blocks of 1 MiB cap the pool at 2 MiB, far below the 64 MiB heap, so a refusal below
    // comes from the pool and not from the heap.
    info.maxBlockCount = 2;
    info.linear = true;
    ASSERT_EQ(allocator->createPool(info, &pool), VK_SUCCESS);
    EXPECT_EQ(pool->blockCount(), 1u) << "the minimum is made at once";
    EXPECT_EQ(backend->allocateCalls, 1);

    AllocationCreateInfo fromPool{MemoryUsage::Unknown};
    fromPool.pool = pool;
    std::vector<MemoryAllocation*> ring;
    for (int i = 0; i < 4; ++i) {
        // Four halves fill both blocks exactly: ring[0] and ring[1] share the first, ring[2] and
        // ring[3] the second.
        ring.push_back(allocate(request(MiB / 2, 256), fromPool));
    }
    EXPECT_EQ(ring[1]->offset, MiB / 2) << "one after another";
    EXPECT_NE(ring[2]->memory, ring[0]->memory) << "the second block";
    MemoryAllocation* refused = nullptr;
    // A fifth half would need a third block. The out pointer has to stay null on failure.
    EXPECT_EQ(allocator->allocate(request(MiB / 2), fromPool, &refused), VK_ERROR_OUT_OF_DEVICE_MEMORY);
    EXPECT_EQ(refused, nullptr);
    MemoryAllocation* wrongType = nullptr;
    // The mask 0b01 permits only type 0, while the pool lives in type 1, so no block of it could
    // serve the request.
    EXPECT_EQ(allocator->allocate(request(64, 16, 0b01), fromPool, &wrongType), VK_ERROR_FEATURE_NOT_PRESENT);

    allocator->free(ring[0]); // the front of the first block is free again
    // The end of the first block is still taken by ring[1], so the 256 KiB must wrap round to
    // offset 0, where ring[0] was.
    MemoryAllocation* wrapped = allocate(request(MiB / 4), fromPool);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->memory, ring[1]->memory);
    EXPECT_EQ(wrapped->offset, 0u);
    for (MemoryAllocation* allocation : {ring[1], ring[2], ring[3], wrapped}) {
        allocator->free(allocation);
    }
    // Called only after all its allocations were freed. The count of 0 below shows that even the
    // minimum block goes with the pool.
    allocator->destroyPool(pool);
    EXPECT_EQ(allocator->statistics().deviceMemoryCount, 0u);
}

TEST_F(AllocatorFixture, TheDeviceLimitOnMemoryObjectsIsKept) {
    // Lowered after the allocator was built, so the test passes only if the allocator asks for the
    // limit later than its construction.
    backend->maxAllocations = 2;
    AllocationCreateInfo own{MemoryUsage::PreferDevice};
    // Dedicated memory makes each allocation one memory object, so two of them use up the limit.
    own.dedicated = true;
    MemoryAllocation* a = allocate(request(4096), own);
    MemoryAllocation* b = allocate(request(4096), own);
    MemoryAllocation* c = nullptr;
    // The fake does not enforce the limit itself, so this error has to come from the allocator's
    // own count.
    EXPECT_EQ(allocator->allocate(request(4096), own, &c), VK_ERROR_TOO_MANY_OBJECTS);
    EXPECT_EQ(c, nullptr);
    allocator->free(a);
    // Freeing one object makes room for another at once.
    c = allocate(request(4096), own);
    EXPECT_NE(c, nullptr);
    allocator->free(b);
    allocator->free(c);
}

TEST_F(AllocatorFixture, AnExhaustedHeapLeavesTheNextBestType) {
    // Devices with two device-local types on different heaps: the first heap fills up.
    auto owned = std::make_unique<test::FakeMemoryBackend>(
        std::vector<test::FakeMemoryBackend::Type>{{local, 0}, {local, 1}}, std::vector<VkDeviceSize>{8 * MiB, 64 * MiB});
    auto* fake = owned.get();
    MemoryAllocator twoHeaps(std::move(owned), 4 * MiB);
    std::vector<MemoryAllocation*> allocations;
    // Each 3 MiB request is more than half of a 4 MiB block and gets its own memory. Two fit in
    // the 8 MiB heap; a third would make 9 MiB, so it and the rest move to type 1.
    for (int i = 0; i < 5; ++i) {
        MemoryAllocation* allocation = nullptr;
        ASSERT_EQ(twoHeaps.allocate(request(3 * MiB), {MemoryUsage::PreferDevice}, &allocation), VK_SUCCESS);
        allocations.push_back(allocation);
    }
    EXPECT_EQ(allocations[0]->memoryType, 0u);
    EXPECT_EQ(allocations[1]->memoryType, 0u);
    EXPECT_EQ(allocations[2]->memoryType, 1u);
    // The refused attempts must leave nothing behind on the first heap.
    EXPECT_EQ(fake->heapUsed[0], 6 * MiB);
    for (MemoryAllocation* allocation : allocations) {
        twoHeaps.free(allocation);
    }
}

TEST(MemoryAllocatorNonCoherent, AllocationsOwnWholeAtomsFlushedOnUnmapAndInvalidatedOnMap) {
    auto owned = std::make_unique<test::FakeMemoryBackend>(
        std::vector<test::FakeMemoryBackend::Type>{{visible | VK_MEMORY_PROPERTY_HOST_CACHED_BIT, 0}},
        std::vector<VkDeviceSize>{64 * MiB});
    auto* fake = owned.get();
    // Set before the allocator is built, so the larger atom applies from its first block on.
    fake->atom = 256;
    MemoryAllocator allocator(std::move(owned), 1 * MiB);
    MemoryRequest small;
    // At 100 bytes with alignment 4, two allocations would sit 100 bytes apart. Each has to be
    // widened to a full 256-byte atom, or flushing one could touch its neighbour's bytes.
    small.requirements = {100, 4, ~0u};
    AllocationCreateInfo mapped{MemoryUsage::HostRandomAccess};
    mapped.mapped = true;
    MemoryAllocation* a = nullptr;
    MemoryAllocation* b = nullptr;
    ASSERT_EQ(allocator.allocate(small, mapped, &a), VK_SUCCESS);
    ASSERT_EQ(allocator.allocate(small, mapped, &b), VK_SUCCESS);
    EXPECT_EQ(b->offset - a->offset, 256u) << "neighbours never share an atom";
    EXPECT_NE(allocator.allocationInfo(a).mappedData, nullptr) << "made mapped";
    // Both were created mapped, and each mapping invalidates its own range so the host sees what
    // the device wrote.
    ASSERT_EQ(fake->invalidates.size(), 2u);
    EXPECT_EQ(fake->invalidates[1].offset, b->offset);
    // The range covers the whole atom and not the 100 bytes asked for, since Vulkan wants such
    // ranges in multiples of the atom size.
    EXPECT_EQ(fake->invalidates[1].size, 256u);
    allocator.unmap(b);
    ASSERT_EQ(fake->flushes.size(), 1u);
    EXPECT_EQ(fake->flushes[0].offset, b->offset);
    EXPECT_EQ(fake->flushes[0].size, 256u);
    // This one is still mapped. FakeMemoryBackend::free fails the test if its block is given back
    // while mapped, so the allocator must end the mapping itself.
    allocator.free(a);
    allocator.free(b);
}

TEST_F(AllocatorFixture, DeviceOnlyMemoryIsNeverMapped) {
    MemoryAllocation* allocation = allocate(request(4096), {MemoryUsage::PreferDevice});
    // Starts non-null, so the check below proves that a failed map clears the pointer.
    void* data = reinterpret_cast<void*>(1);
    EXPECT_EQ(allocator->map(allocation, &data), VK_ERROR_MEMORY_MAP_FAILED);
    EXPECT_EQ(data, nullptr);
    allocator->free(allocation);
}

} // namespace

namespace {

TEST(MemoryAllocatorThreads, ThreadsAllocatingAndFreeingAtOnceNeverShareBytes) {
    auto owned = std::make_unique<test::FakeMemoryBackend>(
        std::vector<test::FakeMemoryBackend::Type>{{visible | coherent, 0}}, std::vector<VkDeviceSize>{256 * MiB});
    MemoryAllocator allocator(std::move(owned), 1 * MiB);
    constexpr int threads = 4;
    constexpr int rounds = 3000;
    std::vector<std::thread> workers;
    std::atomic<int> failures{0};
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            // Each thread keeps its own list, so the allocator is the only thing the threads share
            // apart from the failure counter.
            std::vector<std::pair<MemoryAllocation*, uint8_t>> live;
            MemoryRequest request;
            request.kind = SuballocationKind::Linear;
            for (int i = 0; i < rounds; ++i) {
                // Sizes range from 32 to 531 bytes, and adding the thread number makes the threads
                // ask for different sizes in the same round.
                request.requirements = {static_cast<VkDeviceSize>(32 + (i * 37 + t) % 500), 16, ~0u};
                MemoryAllocation* allocation = nullptr;
                AllocationCreateInfo info{MemoryUsage::HostSequentialWrite};
                info.mapped = true;
                if (allocator.allocate(request, info, &allocation) != VK_SUCCESS) {
                    ++failures;
                    continue;
                }
                // Each thread has 64 byte values to itself, for example 128 to 191 for thread 2,
                // so a byte written by another thread cannot match. Four threads use exactly the
                // range of a uint8_t.
                const uint8_t pattern = static_cast<uint8_t>(t * 64 + i % 64);
                std::memset(allocator.allocationInfo(allocation).mappedData, pattern, allocation->size);
                live.emplace_back(allocation, pattern);
                // Frees in every third round, so the list grows while holes keep opening in the
                // blocks. With no failures, 2000 allocations per thread are left for the final
                // loop.
                if (i % 3 == 2) {
                    // Free an older one after checking nobody wrote over it.
                    auto [victim, expected] = live[live.size() / 2];
                    const auto* bytes = static_cast<const uint8_t*>(allocator.allocationInfo(victim).mappedData);
                    for (VkDeviceSize b = 0; b < victim->size; ++b) {
                        if (bytes[b] != expected) {
                            ++failures;
                            break;
                        }
                    }
                    allocator.free(victim);
                    // The list has not changed since the victim was chosen, so the same index
                    // still names it.
                    live.erase(live.begin() + static_cast<long>(live.size() / 2));
                }
            }
            for (auto& [allocation, pattern] : live) {
                allocator.free(allocation);
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    // Read after the joins, when no worker can add to it any more.
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(allocator.statistics().allocationCount, 0u);
}

// Vulkan allows no other use of a memory object while one thread maps it: binding a buffer to
// a block is such a use, so a bind on another thread waits for the block's map to end.
TEST(MemoryAllocatorThreads, ABindWaitsForAMapRunningOnAnotherThread) {
    auto owned = std::make_unique<test::FakeMemoryBackend>(
        std::vector<test::FakeMemoryBackend::Type>{{visible | coherent, 0}}, std::vector<VkDeviceSize>{64 * MiB});
    test::FakeMemoryBackend* backend = owned.get();
    MemoryAllocator allocator(std::move(owned), 1 * MiB);
    MemoryRequest request;
    request.kind = SuballocationKind::Linear;
    request.requirements = {256, 16, ~0u};
    const AllocationCreateInfo info{MemoryUsage::HostSequentialWrite};
    MemoryAllocation* mapped = nullptr;
    MemoryAllocation* bound = nullptr;
    ASSERT_EQ(allocator.allocate(request, info, &mapped), VK_SUCCESS);
    ASSERT_EQ(allocator.allocate(request, info, &bound), VK_SUCCESS);
    // The test means something only if both share one memory object; binds and maps on different
    // objects need not wait for each other.
    ASSERT_EQ(mapped->memory, bound->memory) << "one block";

    std::mutex lock;
    std::condition_variable bindSeen;
    std::promise<void> mapBegun;
    // Runs after the backend has raised bindCalls. Taking the lock keeps the wake-up from falling
    // between the waiter's check and its sleep.
    backend->onBind = [&] {
        const std::lock_guard held(lock);
        bindSeen.notify_all();
    };
    // The map is held open until the bind reaches the backend, or for a second if the
    // allocator keeps it out (a bind that got in shows at once).
    backend->whileMapping = [&] {
        // A promise can be fulfilled once, so a second native map would throw here.
        mapBegun.set_value();
        std::unique_lock held(lock);
        // The predicate covers a bind that arrived before the wait began. When the allocator
        // behaves, the wait runs its full second, so a passing run takes about that long.
        bindSeen.wait_for(held, std::chrono::seconds(1), [&] { return backend->bindCalls > 0; });
    };
    std::thread mapper([&] {
        void* data = nullptr;
        EXPECT_EQ(allocator.map(mapped, &data), VK_SUCCESS);
        allocator.unmap(mapped);
    });
    // The binder may start only once the map is inside the backend. Otherwise the bind could
    // finish first and the test would prove nothing.
    mapBegun.get_future().wait();
    std::thread binder([&] { EXPECT_EQ(allocator.bindBuffer(bound, reinterpret_cast<VkBuffer>(0x42)), VK_SUCCESS); });
    mapper.join();
    binder.join();
    // Together these show that the bind did reach the backend and that it did so only after the
    // map had ended.
    EXPECT_EQ(backend->bindCalls.load(), 1);
    EXPECT_EQ(backend->boundWhileMapping.load(), 0);
    allocator.free(bound);
    allocator.free(mapped);
}

} // namespace
} // namespace memory_allocator_test
} // namespace pravik
