// The Direct3D 12 memory allocator on vkd3d over lavapipe: small resources placed side
// by side in shared heaps without overlapping, committed resources where asked for,
// and custom pools with the linear algorithm and block limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "gfxapi/d3d12/d3d12_resources.h"
#include "gfxapi/d3d12/d3d12_vkd3d.h"
#include "gfxapi/d3d12/memory/d3d12_memory_allocator.h"
#include "../d3d12_test_device.h"

namespace pravik {
namespace d3d12_memory_allocator_test {
namespace {

using test::d3d12TestDevice;

constexpr uint64_t KIB = 1024;
constexpr uint64_t MIB = 1024 * KIB;

// The tests share the process's one device and its allocator, so a test on the default pools has
// to compare with the state it found or use an allocator of its own.
class D3D12MemoryAllocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the bodies may use device
        // unchecked. The output captured during creation is printed as the reason.
        ASSERT_NE(d3d12TestDevice().device, nullptr) << d3d12TestDevice().creationOutput;
        device = &d3d12TestDevice().d3d12();
        ASSERT_NE(device->allocator, nullptr);
    }
    // This runs after the test body's locals are destroyed, so messages caused by releasing
    // resources are caught too. Taking the messages also empties them, so they are not blamed on
    // the next test.
    void TearDown() override { EXPECT_EQ(test::takeValidationMessages(), ""); }

    static RenderBufferDesc bufferDesc(uint64_t size, RenderHeapType heapType, bool committed = false) {
        RenderBufferDesc desc;
        desc.size = size;
        desc.heapType = heapType;
        desc.committed = committed;
        return desc;
    }

    // A refused buffer is still an object, only with a null d3d inside. That is why the tests
    // check this member and not the unique_ptr.
    static D3D12Buffer& d3d(const std::unique_ptr<RenderBuffer>& buffer) { return static_cast<D3D12Buffer&>(*buffer); }

    std::unique_ptr<RenderPool> uploadPool(uint32_t minBlocks, uint32_t maxBlocks, bool linear) {
        RenderPoolDesc desc;
        desc.heapType = RenderHeapType::UPLOAD;
        desc.minBlockCount = minBlocks;
        desc.maxBlockCount = maxBlocks;
        desc.useLinearAlgorithm = linear;
        desc.allowOnlyBuffers = true;
        return device->createPool(desc);
    }

    // Borrowed from the process's device, which outlives each test.
    D3D12Device* device = nullptr;
};

// Checks sharing in three ways: by counting distinct heaps, by comparing address ranges and by
// sending a different pattern through each buffer.
TEST_F(D3D12MemoryAllocatorTest, ManySmallBuffersShareAFewHeapsAndEachKeepsItsOwnBytes) {
    constexpr uint32_t count = 40;
    constexpr uint64_t size = 4 * KIB;
    // Blocks may already exist on the shared device, so later counts are relative to this one. The
    // inner scope below destroys all the buffers before the final comparison.
    const size_t blocksBefore = device->allocator->defaultPoolBlockCount();
    {
        std::vector<std::unique_ptr<RenderBuffer>> uploads;
        std::vector<std::unique_ptr<RenderBuffer>> middles;
        std::set<ID3D12Heap*> heaps;
        for (uint32_t i = 0; i < count; ++i) {
            uploads.push_back(device->createBuffer(bufferDesc(size, RenderHeapType::UPLOAD)));
            middles.push_back(device->createBuffer(bufferDesc(size, RenderHeapType::DEFAULT)));
            for (const auto* buffer : {&uploads.back(), &middles.back()}) {
                ASSERT_NE(d3d(*buffer).d3d, nullptr);
                ASSERT_FALSE(d3d(*buffer).allocation->committed());
                heaps.insert(d3d(*buffer).allocation->heap());
            }
        }
        auto readback = device->createBuffer(bufferDesc(count * size, RenderHeapType::READBACK));
        ASSERT_NE(d3d(readback).d3d, nullptr);
        // One heap for the upload buffers and one for the device-local ones.
        EXPECT_EQ(heaps.size(), 2u);
        // At least two and not exactly two, because the read-back buffer may have brought in a
        // block of its own.
        EXPECT_GE(device->allocator->defaultPoolBlockCount(), blocksBefore + 2);

        // Placed buffers of one heap must not overlap, so each one's device range is apart.
        std::set<std::pair<uint64_t, uint64_t>> ranges;
        for (const auto& buffer : middles) {
            ranges.insert({buffer->getDeviceAddress(), buffer->getDeviceAddress() + size});
        }
        // The set is sorted by start address, so comparing each range with its successor is
        // enough. Ranges that merely touch are allowed.
        for (auto it = ranges.begin(); std::next(it) != ranges.end(); ++it) {
            EXPECT_LE(it->second, std::next(it)->first);
        }

        for (uint32_t i = 0; i < count; ++i) {
            auto* bytes = static_cast<uint32_t*>(uploads[i]->map(0, nullptr));
            ASSERT_NE(bytes, nullptr);
            for (uint32_t word = 0; word < size / 4; ++word) {
                // The upper 16 bits hold the buffer index and the lower 16 the word index, which
                // stays below 1024. Word 5 of buffer 3 is 0x30005, a value that occurs nowhere
                // else, so a mismatch also tells which buffer the bytes came from.
                bytes[word] = i * 0x10000u + word;
            }
            uploads[i]->unmap(0, nullptr);
        }

        // Every upload buffer goes through its own device-local buffer into its own
        // slice of the read-back buffer; any two buffers sharing bytes would mix patterns.
        auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        auto list = queue->createCommandList();
        auto fence = device->createCommandFence();
        std::vector<RenderBufferBarrier> toWrite;
        std::vector<RenderBufferBarrier> toRead;
        for (const auto& buffer : middles) {
            toWrite.push_back({buffer.get(), RenderBufferAccess::WRITE});
            toRead.push_back({buffer.get(), RenderBufferAccess::READ});
        }
        list->begin();
        // The device-local buffers are first the destination and then the source of a copy. The
        // second set of barriers orders the reads after the writes; without it the copy out could
        // see old contents.
        list->barriers(RenderBarrierStage::COPY, toWrite.data(), count, nullptr, 0);
        for (uint32_t i = 0; i < count; ++i) {
            list->copyBufferRegion({middles[i].get(), 0}, {uploads[i].get(), 0}, size);
        }
        list->barriers(RenderBarrierStage::COPY, toRead.data(), count, nullptr, 0);
        for (uint32_t i = 0; i < count; ++i) {
            // Buffer i lands at byte i * 4096, which is word i * 1024 in the comparison below.
            list->copyBufferRegion({readback.get(), i * size}, {middles[i].get(), 0}, size);
        }
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        // The read-back memory holds the results only once the GPU has finished, so the wait must
        // come before the mapping.
        queue->waitForCommandFence(fence.get());

        const auto* words = static_cast<const uint32_t*>(readback->map(0, nullptr));
        ASSERT_NE(words, nullptr);
        for (uint32_t i = 0; i < count; ++i) {
            for (uint32_t word = 0; word < size / 4; ++word) {
                ASSERT_EQ(words[i * size / 4 + word], i * 0x10000u + word) << "buffer " << i << " word " << word;
            }
        }
        readback->unmap(0, nullptr);
    }
    // The emptied heaps go with their last resource.
    EXPECT_EQ(device->allocator->defaultPoolBlockCount(), blocksBefore);
}

TEST_F(D3D12MemoryAllocatorTest, CommittedResourcesWhereAskedOrWhereTheyDoNotFitABlock) {
    struct Case {
        const char* name;
        RenderBufferDesc desc;
        bool committed;
    };
    // The last case is a single byte over half a block, just past the size up to which the
    // allocator places a buffer.
    const Case cases[] = {
        {"asked for", bufferDesc(4 * KIB, RenderHeapType::DEFAULT, true), true},
        {"plain", bufferDesc(4 * KIB, RenderHeapType::DEFAULT), false},
        {"over half a block", bufferDesc(device->allocator->blockSize() / 2 + 1, RenderHeapType::DEFAULT), true},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto buffer = device->createBuffer(entry.desc);
        ASSERT_NE(d3d(buffer).d3d, nullptr);
        ASSERT_NE(d3d(buffer).allocation, nullptr);
        EXPECT_EQ(d3d(buffer).allocation->committed(), entry.committed);
        // A committed resource has no heap of the allocator's behind it, so heap() must be null
        // exactly when committed() is true.
        EXPECT_EQ(d3d(buffer).allocation->heap() == nullptr, entry.committed);
        EXPECT_NE(buffer->getDeviceAddress(), 0u);
    }

    RenderTextureDesc texture;
    texture.dimension = RenderTextureDimension::TEXTURE_2D;
    texture.width = 8;
    texture.height = 8;
    texture.depth = 1;
    texture.mipLevels = 1;
    texture.arraySize = 1;
    texture.format = RenderFormat::R8G8B8A8_UNORM;
    texture.flags = RenderTextureFlag::RENDER_TARGET;
    struct TextureCase {
        const char* name;
        uint32_t sampleCount;
        bool askCommitted;
        bool committed;
    };
    // The multisampled texture does not ask for a committed resource and gets one all the same.
    for (const TextureCase& entry : {TextureCase{"placed", 1, false, false}, TextureCase{"asked for", 1, true, true},
                                     TextureCase{"multisampled", 4, false, true}}) {
        SCOPED_TRACE(entry.name);
        texture.multisampling.sampleCount = entry.sampleCount;
        texture.committed = entry.askCommitted;
        auto made = device->createTexture(texture);
        const auto& d3dTexture = static_cast<D3D12Texture&>(*made);
        ASSERT_NE(d3dTexture.d3d, nullptr);
        ASSERT_NE(d3dTexture.allocation, nullptr);
        EXPECT_EQ(d3dTexture.allocation->committed(), entry.committed);
    }
}

TEST_F(D3D12MemoryAllocatorTest, AllocatorFlagsChooseCommittedResources) {
    std::unique_ptr<D3D12MemoryAllocator> allocator;
    // A description without a device is refused, and the output pointer must stay null.
    EXPECT_EQ(D3D12MemoryAllocator::create(D3D12AllocatorDesc{}, &allocator), E_INVALIDARG);
    EXPECT_EQ(allocator, nullptr);

    D3D12_RESOURCE_DESC smallBuffer{};
    smallBuffer.Dimension = D3D12_RESOURCE_DIMENSION_BUFFER;
    smallBuffer.Width = 4 * KIB;
    smallBuffer.Height = 1;
    smallBuffer.DepthOrArraySize = 1;
    smallBuffer.MipLevels = 1;
    smallBuffer.SampleDesc = {1, 0};
    smallBuffer.Layout = D3D12_TEXTURE_LAYOUT_ROW_MAJOR;
    D3D12_RESOURCE_DESC msaaTarget{};
    msaaTarget.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
    msaaTarget.Width = 8;
    msaaTarget.Height = 8;
    msaaTarget.DepthOrArraySize = 1;
    msaaTarget.MipLevels = 1;
    msaaTarget.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    msaaTarget.SampleDesc = {4, 0};
    msaaTarget.Flags = D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
    // vkd3d reports the small placement alignment for MSAA textures that leave it to
    // the run time; asked for explicitly, the MSAA alignment is more than a heap gives.
    D3D12_RESOURCE_DESC msaaAligned = msaaTarget;
    msaaAligned.Alignment = D3D12_DEFAULT_MSAA_RESOURCE_PLACEMENT_ALIGNMENT;
    // Guards the premise of the last case: if the reported alignment were smaller, that texture
    // could be placed and the case would test nothing.
    ASSERT_EQ(resourceAllocationInfo(device->d3d, msaaAligned).Alignment,
              uint64_t(D3D12_DEFAULT_MSAA_RESOURCE_PLACEMENT_ALIGNMENT));

    struct Case {
        const char* name;
        uint32_t flags;
        const D3D12_RESOURCE_DESC* desc;
        bool committed;
    };
    // Small buffers are committed by default, so the ALWAYS_COMMITTED case also switches that
    // preference off. Otherwise it would pass even if the flag did nothing.
    const Case cases[] = {
        {"small buffer preferred committed", D3D12AllocatorFlag::NONE, &smallBuffer, true},
        {"small buffer placed", D3D12AllocatorFlag::DONT_PREFER_SMALL_BUFFERS_COMMITTED, &smallBuffer, false},
        {"always committed",
         D3D12AllocatorFlag::ALWAYS_COMMITTED | D3D12AllocatorFlag::DONT_PREFER_SMALL_BUFFERS_COMMITTED, &smallBuffer,
         true},
        {"MSAA committed by flag", D3D12AllocatorFlag::MSAA_TEXTURES_ALWAYS_COMMITTED, &msaaTarget, true},
        {"MSAA placed without the flag", D3D12AllocatorFlag::NONE, &msaaTarget, false},
        {"MSAA committed by alignment", D3D12AllocatorFlag::NONE, &msaaAligned, true},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        D3D12AllocatorDesc desc;
        desc.flags = entry.flags;
        desc.device = device->d3d;
        // Each case makes a fresh allocator, so its block count starts at 0 and can be compared
        // exactly: 1 for a placed resource, 0 for a committed one.
        ASSERT_EQ(D3D12MemoryAllocator::create(desc, &allocator), S_OK);
        std::unique_ptr<D3D12Allocation> allocation;
        ID3D12Resource* resource = nullptr;
        // Buffers are created in the common state, while the MSAA texture starts in the state that
        // matches its render target flag.
        const D3D12_RESOURCE_STATES state = entry.desc->Dimension == D3D12_RESOURCE_DIMENSION_BUFFER
                                                ? D3D12_RESOURCE_STATE_COMMON
                                                : D3D12_RESOURCE_STATE_RENDER_TARGET;
        ASSERT_EQ(allocator->createResource(D3D12AllocationDesc{}, *entry.desc, state, nullptr, &allocation, &resource),
                  S_OK);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(allocation->committed(), entry.committed);
        EXPECT_EQ(allocator->defaultPoolBlockCount(), entry.committed ? 0u : 1u);
        // The order matters: a placed resource lies in the allocation's memory, so it goes first,
        // then the allocation, which must take the now empty block with it, and the allocator
        // last.
        resource->Release();
        allocation.reset();
        EXPECT_EQ(allocator->defaultPoolBlockCount(), 0u);
        allocator.reset();
    }
}

TEST_F(D3D12MemoryAllocatorTest, LinearPoolsPlaceAfterTheLastAllocationWhereGeneralOnesFillTheHole) {
    for (const bool linear : {true, false}) {
        SCOPED_TRACE(linear ? "linear" : "general");
        // The limit of one block forces all the buffers into the same heap, which makes their
        // offsets comparable.
        auto pool = uploadPool(0, 1, linear);
        // Without this check a pool that could not be made would go unnoticed, since its buffers
        // fall back to the default pools.
        ASSERT_NE(static_cast<D3D12Pool&>(*pool).memoryPool, nullptr);
        std::vector<std::unique_ptr<RenderBuffer>> buffers;
        for (int i = 0; i < 3; ++i) {
            buffers.push_back(pool->createBuffer(bufferDesc(64 * KIB, RenderHeapType::UPLOAD)));
            ASSERT_NE(d3d(buffers.back()).d3d, nullptr);
            EXPECT_EQ(d3d(buffers.back()).allocation->offset(), uint64_t(i) * 64 * KIB);
        }
        // The buffers lie at 0, 64 and 128 KiB; this opens a hole from 64 to 128 KiB.
        buffers[1].reset();
        auto next = pool->createBuffer(bufferDesc(64 * KIB, RenderHeapType::UPLOAD));
        ASSERT_NE(d3d(next).d3d, nullptr);
        EXPECT_EQ(d3d(next).allocation->heap(), d3d(buffers[0]).allocation->heap());
        // The linear pool ignores the hole and continues at 192 KiB, while the general one reuses
        // the hole at 64 KiB.
        EXPECT_EQ(d3d(next).allocation->offset(), linear ? 3 * 64 * KIB : 64 * KIB);
        // Placed in the pool's upload heap, the buffer is still written through its mapping.
        auto* bytes = static_cast<uint8_t*>(next->map(0, nullptr));
        ASSERT_NE(bytes, nullptr);
        // Writing the last byte shows that the mapping reaches the end of the buffer.
        bytes[64 * KIB - 1] = 0x5A;
        next->unmap(0, nullptr);
    }
}

TEST_F(D3D12MemoryAllocatorTest, PoolsKeepTheirMinimumBlocksAndRefusePastTheirMaximum) {
    auto pool = uploadPool(1, 1, false);
    D3D12MemoryPool* memoryPool = static_cast<D3D12Pool&>(*pool).memoryPool.get();
    ASSERT_NE(memoryPool, nullptr);
    // The minimum is met when the pool is made, before any buffer asks for memory.
    EXPECT_EQ(memoryPool->blockCount(), 1u);

    // Four quarters fill the single block exactly, so a fifth has nowhere to go and the maximum
    // forbids a second block.
    const uint64_t quarter = device->allocator->blockSize() / 4;
    std::vector<std::unique_ptr<RenderBuffer>> buffers;
    for (int i = 0; i < 4; ++i) {
        buffers.push_back(pool->createBuffer(bufferDesc(quarter, RenderHeapType::UPLOAD)));
        ASSERT_NE(d3d(buffers.back()).d3d, nullptr) << "buffer " << i;
    }
    // The refusal must not fall back to the default pools: the buffer comes back without resource
    // or allocation, and the pool has not grown.
    auto refused = pool->createBuffer(bufferDesc(quarter, RenderHeapType::UPLOAD));
    EXPECT_EQ(d3d(refused).d3d, nullptr);
    EXPECT_EQ(d3d(refused).allocation, nullptr);
    EXPECT_EQ(memoryPool->blockCount(), 1u);

    // A freed range is room again, and the last block stays for the minimum.
    buffers[2].reset();
    auto again = pool->createBuffer(bufferDesc(quarter, RenderHeapType::UPLOAD));
    EXPECT_NE(d3d(again).d3d, nullptr);
    // Both the vector and the extra buffer have to go before the pool is empty. Its block must
    // remain even then, unlike the blocks of the default pools, which disappear with their last
    // resource.
    buffers.clear();
    again.reset();
    EXPECT_EQ(memoryPool->allocationCount(), 0u);
    EXPECT_EQ(memoryPool->blockCount(), 1u);

    // A pool whose minimum is above its maximum cannot be made; its buffers fall back
    // to the default pools.
    auto broken = uploadPool(2, 1, false);
    EXPECT_EQ(static_cast<D3D12Pool&>(*broken).memoryPool, nullptr);
    auto fallback = broken->createBuffer(bufferDesc(256, RenderHeapType::UPLOAD));
    EXPECT_NE(d3d(fallback).d3d, nullptr);
}

} // namespace
} // namespace d3d12_memory_allocator_test
} // namespace pravik
