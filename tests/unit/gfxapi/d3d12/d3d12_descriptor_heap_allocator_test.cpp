/*
 * Runs the descriptor heap allocator against the ID3D12Device that testDevice() returns. The tests
 * cover handle arithmetic for four heap types, writing samplers through allocated slots, a heap
 * whose creation fails, and four threads sharing one heap. Each allocator is built fresh, so
 * offsets start from a fully free heap, and a null device ends the test at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "gfxapi/d3d12/d3d12_descriptor_heap_allocator.h"
#include "gfxapi/d3d12/d3d12_sampler.h"
#include "d3d12_test_device.h"

namespace d3d12_descriptor_heap_allocator_test {
namespace {

using namespace pravik;

using d3d12_test::testDevice;

TEST(D3D12DescriptorHeapAllocator, HeapsAndHandlesByType) {
    ID3D12Device* d3d = testDevice();
    ASSERT_NE(d3d, nullptr);
    struct Case {
        D3D12_DESCRIPTOR_HEAP_TYPE type;
        uint32_t size;
        bool shaderVisible;
    };
    const Case cases[] = {
        {D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 64, true},
        {D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, 16, true},
        {D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 8, false},
        {D3D12_DESCRIPTOR_HEAP_TYPE_DSV, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(isShaderVisible(c.type), c.shaderVisible);
        D3D12DescriptorHeapAllocator allocator(nullptr, d3d, c.size, c.type);
        ASSERT_NE(allocator.heap, nullptr);
        EXPECT_EQ(allocator.heapSize, c.size);
        EXPECT_EQ(allocator.freeCount(), c.size);
        EXPECT_EQ(allocator.descriptorHandleIncrement, d3d->GetDescriptorHandleIncrementSize(c.type));
        EXPECT_NE(allocator.cpuHandleStart.ptr, 0u);
        // Only a shader-visible heap has GPU handles; for the render-target and depth heaps the
        // start must be 0.
        EXPECT_EQ(allocator.gpuHandleStart.ptr != 0, c.shaderVisible);
        const uint64_t step = allocator.descriptorHandleIncrement;
        EXPECT_EQ(allocator.getCPUHandleAt(5).ptr, allocator.cpuHandleStart.ptr + 5 * step);
        // Only an address is computed and nothing is accessed there, so an index past the heap is
        // fine. It shows that the product is formed in 64 bits: with an increment of 32,
        // 0xFFFFFFFF * 32 is 0x1FFFFFFFE0, while 32-bit arithmetic would give 0xFFFFFFE0.
        EXPECT_EQ(allocator.getCPUHandleAt(0xFFFFFFFFu).ptr, allocator.cpuHandleStart.ptr + 0xFFFFFFFFull * step);
        if (c.shaderVisible) {
            EXPECT_EQ(allocator.getGPUHandleAt(3).ptr, allocator.gpuHandleStart.ptr + 3 * step);
        }
        EXPECT_EQ(allocator.allocate(c.size), 0u);
        EXPECT_EQ(allocator.allocate(1), D3D12_NO_DESCRIPTOR_RANGE);
        allocator.free(0, c.size);
        EXPECT_EQ(allocator.freeCount(), c.size);
    }
}

TEST(D3D12DescriptorHeapAllocator, SamplersAreWrittenAtAllocatedSlots) {
    ID3D12Device* d3d = testDevice();
    ASSERT_NE(d3d, nullptr);
    D3D12DescriptorHeapAllocator allocator(nullptr, d3d, 16, D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER);
    ASSERT_NE(allocator.heap, nullptr);
    const uint32_t offset = allocator.allocate(4);
    ASSERT_EQ(offset, 0u);
    RenderSamplerDesc desc;
    desc.minFilter = RenderFilter::LINEAR;
    const D3D12Sampler sampler(nullptr, desc);
    for (uint32_t i = 0; i < 4; i++) {
        // allocate() returns a slot index, not an address, so each write goes through the CPU
        // handle of slot offset + i.
        d3d->CreateSampler(&sampler.samplerDesc, allocator.getCPUHandleAt(offset + i));
    }
    allocator.free(offset, 4);
}

TEST(D3D12DescriptorHeapAllocator, AFailedHeapHasNoSlots) {
    ID3D12Device* d3d = testDevice();
    ASSERT_NE(d3d, nullptr);
    // Render-target heaps cannot be shader visible; an unknown type cannot be made at all.
    testing::internal::CaptureStderr();
    // Valid heap types run from 0 to 3, so 7 makes the creation fail. The constructor has to run
    // while stderr is captured, as it reports the error there; afterwards the allocator must offer
    // 0 slots although 16 were asked for.
    D3D12DescriptorHeapAllocator allocator(nullptr, d3d, 16, static_cast<D3D12_DESCRIPTOR_HEAP_TYPE>(7));
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(allocator.heap, nullptr);
    EXPECT_NE(output.find("CreateDescriptorHeap failed with error code 0x"), std::string::npos) << output;
    EXPECT_EQ(allocator.allocate(1), D3D12_NO_DESCRIPTOR_RANGE);
    EXPECT_EQ(allocator.freeCount(), 0u);
}

// Four threads take and return ranges at once: no slot is ever held twice, and every
// slot is free again at the end.
TEST(D3D12DescriptorHeapAllocator, ThreadsShareOneHeap) {
    ID3D12Device* d3d = testDevice();
    ASSERT_NE(d3d, nullptr);
    constexpr uint32_t heapSize = 4096;
    D3D12DescriptorHeapAllocator allocator(nullptr, d3d, heapSize, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
    ASSERT_NE(allocator.heap, nullptr);
    // One entry per slot: 0 while free, otherwise the number of the holding thread, which is why
    // threads are numbered from 1.
    std::vector<std::atomic<uint8_t>> owners(heapSize);
    std::atomic<bool> clash{false};
    std::vector<std::thread> threads;
    for (uint8_t t = 1; t <= 4; t++) {
        // `t` is copied because the loop changes it while threads run; the locals captured by
        // reference outlive the threads thanks to the joins below.
        threads.emplace_back([&, t] {
            std::vector<std::pair<uint32_t, uint32_t>> held;
            for (uint32_t round = 0; round < 2000; round++) {
                const uint32_t count = 1 + (round * 7 + t) % 13;
                const uint32_t offset = allocator.allocate(count);
                if (offset != D3D12_NO_DESCRIPTOR_RANGE) {
                    for (uint32_t s = offset; s < offset + count; s++) {
                        uint8_t expected = 0;
                        clash = clash || !owners[s].compare_exchange_strong(expected, t);
                    }
                    held.emplace_back(offset, count);
                }
                // The oldest range goes back every third round, and every round once more than 20
                // are held. A thread thus holds at most 21 ranges of up to 13 slots, which is 273
                // slots, or 1092 for all four.
                if (held.size() > 20 || (round % 3 == 0 && !held.empty())) {
                    const auto [o, c] = held.front();
                    held.erase(held.begin());
                    // Ownership is cleared before free(): afterwards another thread may receive
                    // these slots at once and would find the old owner still recorded, a false
                    // clash.
                    for (uint32_t s = o; s < o + c; s++) {
                        owners[s] = 0;
                    }
                    allocator.free(o, c);
                }
            }
            for (const auto& [o, c] : held) {
                for (uint32_t s = o; s < o + c; s++) {
                    owners[s] = 0;
                }
                allocator.free(o, c);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(clash);
    EXPECT_EQ(allocator.freeCount(), heapSize);
    EXPECT_EQ(allocator.allocate(heapSize), 0u); // merged back into one range
}

} // namespace
} // namespace d3d12_descriptor_heap_allocator_test
