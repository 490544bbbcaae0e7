// Work recorded, submitted and read back on the Direct3D 12 device (vkd3d on lavapipe):
// buffer copies, colour clears, fences, semaphores and timestamps.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "gfxapi/d3d12/d3d12_command_list.h"
#include "gfxapi/d3d12/d3d12_command_queue.h"
#include "gfxapi/d3d12/d3d12_pipeline_layout.h"
#include "gfxapi/d3d12/d3d12_query_pool.h"
#include "gfxapi/d3d12/d3d12_resources.h"
#include "d3d12_test_device.h"

namespace pravik {
namespace d3d12_commands_test {
namespace {

using test::d3d12TestDevice;

// Whether the fence reaches `value` within ten seconds. vkd3d reports each fence's
// completion on its own, so a wait on one fence says nothing yet of another's value.
bool reaches(ID3D12Fence* fence, uint64_t value) {
    // The steady clock is not moved by changes of the system time, so the limit stays ten seconds.
    // The loop polls each millisecond and returns as soon as the value is reached or passed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fence->GetCompletedValue() < value) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Fixture for work on the shared test device. Each test also has to leave no validation messages,
// so a wrong call fails in TearDown even when the bytes read back are right.
class D3D12CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // use `device` without checking it. The creation output is printed to show why there is no
        // device.
        ASSERT_NE(d3d12TestDevice().device, nullptr) << d3d12TestDevice().creationOutput;
        device = d3d12TestDevice().device.get();
    }
    void TearDown() override { EXPECT_EQ(test::takeValidationMessages(), ""); }

    std::unique_ptr<RenderBuffer> buffer(uint64_t size, RenderHeapType heapType, uint32_t flags = 0) {
        RenderBufferDesc desc;
        desc.size = size;
        desc.heapType = heapType;
        desc.flags = flags;
        return device->createBuffer(desc);
    }

    // Records with the list, submits it and waits for it.
    template <typename Record>
    void run(RenderCommandQueue& queue, Record record) {
        // The list and fence are locals, so the wait at the end is also what keeps them alive
        // while the GPU uses them. The callback runs while recording: expectations inside it see
        // tracked state, not finished GPU work.
        auto list = queue.createCommandList();
        auto fence = device->createCommandFence();
        list->begin();
        record(*list);
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        // The arguments are the lists, the semaphores to wait for, the semaphores to signal and
        // the fence, each array followed by its count.
        queue.executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        queue.waitForCommandFence(fence.get());
    }

    RenderDevice* device = nullptr;
};

// The bytes go upload to middle to readback. Offsets differ at each hop (64, then 16, then 0), so
// an offset that is dropped or swapped changes the bytes that arrive.
TEST_F(D3D12CommandsTest, CopiesABufferRegionThroughDeviceMemoryAndReadsItBack) {
    auto upload = buffer(256, RenderHeapType::UPLOAD);
    auto middle = buffer(256, RenderHeapType::DEFAULT);
    auto readback = buffer(256, RenderHeapType::READBACK);
    // Upload heaps start readable by the GPU and read-back heaps writable by copies.
    EXPECT_EQ(static_cast<D3D12Buffer&>(*upload).resourceStates, uint32_t(D3D12_RESOURCE_STATE_GENERIC_READ));
    EXPECT_EQ(static_cast<D3D12Buffer&>(*readback).resourceStates, uint32_t(D3D12_RESOURCE_STATE_COPY_DEST));
    EXPECT_EQ(static_cast<D3D12Buffer&>(*middle).resourceStates, uint32_t(D3D12_RESOURCE_STATE_COMMON));

    auto* source = static_cast<uint8_t*>(upload->map(0, nullptr));
    ASSERT_NE(source, nullptr);
    for (int i = 0; i < 256; ++i) {
        // Since 7 is odd, the 256 values are all different, and a copy shifted by even one byte
        // fails the comparison.
        source[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    upload->unmap(0, nullptr);

    auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    run(*queue, [&](RenderCommandList& list) {
        // Only the middle buffer changes role, from copy target to copy source, so only it needs
        // barriers. The other two stay in the state their heap gave them.
        const RenderBufferBarrier toWrite{middle.get(), RenderBufferAccess::WRITE};
        list.barriers(RenderBarrierStage::COPY, &toWrite, 1, nullptr, 0);
        list.copyBufferRegion({middle.get(), 16}, {upload.get(), 64}, 128);
        const RenderBufferBarrier toRead{middle.get(), RenderBufferAccess::READ};
        list.barriers(RenderBarrierStage::COPY, &toRead, 1, nullptr, 0);
        list.copyBufferRegion({readback.get(), 0}, {middle.get(), 16}, 128);
    });
    // The state is tracked while recording, so this is where the last barrier of the list left the
    // buffer.
    EXPECT_EQ(static_cast<D3D12Buffer&>(*middle).resourceStates, uint32_t(D3D12_RESOURCE_STATE_COPY_SOURCE));

    // Tells the map which bytes the CPU is going to read; the copy wrote just these 128.
    const RenderRange read{0, 128};
    const auto* copied = static_cast<const uint8_t*>(readback->map(0, &read));
    ASSERT_NE(copied, nullptr);
    for (int i = 0; i < 128; ++i) {
        // Byte i began at upload offset 64 + i. For i = 0 that is 64 * 7 + 3 = 451, which is 195
        // in eight bits.
        ASSERT_EQ(copied[i], static_cast<uint8_t>((i + 64) * 7 + 3)) << "byte " << i;
    }
    readback->unmap(0, nullptr);
}

// A red clear of the whole target is followed by a blue clear of one corner. The order matters,
// because a whole clear coming second would wipe out the corner.
TEST_F(D3D12CommandsTest, ClearsAColourTargetWholeAndByRectangleAndReadsItBack) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = 4;
    desc.height = 4;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = RenderFormat::R8G8B8A8_UNORM;
    desc.flags = RenderTextureFlag::RENDER_TARGET;
    auto texture = device->createTexture(desc);
    ASSERT_NE(static_cast<D3D12Texture&>(*texture).d3d, nullptr);
    const RenderTexture* attachments[] = {texture.get()};
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    auto framebuffer = device->createFramebuffer(framebufferDesc);
    EXPECT_EQ(framebuffer->getWidth(), 4u);
    EXPECT_EQ(framebuffer->getHeight(), 4u);

    // Rows of 64 texels: the 256-byte row pitch that footprint copies need.
    constexpr uint32_t ROW_TEXELS = 64;
    // Four rows of 64 texels at 4 bytes each, 1024 bytes, although each row holds only four texels
    // of the image.
    auto readback = buffer(ROW_TEXELS * 4 * 4, RenderHeapType::READBACK);

    auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    run(*queue, [&](RenderCommandList& list) {
        // A clear needs the texture in its colour-write layout, and the copy below needs it as a
        // copy source, hence one barrier before each.
        const RenderTextureBarrier toTarget{texture.get(), RenderTextureLayout::COLOR_WRITE};
        list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1);
        list.setFramebuffer(framebuffer.get());
        list.clearColor(0, RenderColor{1.0f, 0.0f, 0.0f, 1.0f}, nullptr, 0);
        // Covers texels 2 and 3 in both directions, so four texels turn blue and twelve stay red.
        const RenderRect corner{2, 2, 4, 4};
        list.clearColor(0, RenderColor{0.0f, 0.0f, 1.0f, 1.0f}, &corner, 1);
        const RenderTextureBarrier toSource{texture.get(), RenderTextureLayout::COPY_SOURCE};
        list.barriers(RenderBarrierStage::COPY, nullptr, 0, &toSource, 1);
        RenderTextureCopyLocation destination;
        destination.buffer = readback.get();
        destination.type = RenderTextureCopyType::PLACED_FOOTPRINT;
        // Describes the image inside the buffer: 4 by 4 by 1 texels, rows 64 texels apart,
        // starting at byte 0.
        destination.placedFootprint = {RenderFormat::R8G8B8A8_UNORM, 4, 4, 1, ROW_TEXELS, 0};
        RenderTextureCopyLocation source;
        source.texture = texture.get();
        source.type = RenderTextureCopyType::SUBRESOURCE;
        source.subresource = {0, 0};
        list.copyTextureRegion(destination, source, 0, 0, 0, nullptr);
    });
    const auto& d3dTexture = static_cast<D3D12Texture&>(*texture);
    // Native state and interface layout are tracked separately, so both are checked.
    EXPECT_EQ(d3dTexture.resourceStates, uint32_t(D3D12_RESOURCE_STATE_COPY_SOURCE));
    EXPECT_EQ(d3dTexture.layout, RenderTextureLayout::COPY_SOURCE);

    const auto* texels = static_cast<const uint8_t*>(readback->map(0, nullptr));
    ASSERT_NE(texels, nullptr);
    const std::array<uint8_t, 4> red{0xFF, 0x00, 0x00, 0xFF};
    const std::array<uint8_t, 4> blue{0x00, 0x00, 0xFF, 0xFF};
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            std::array<uint8_t, 4> texel{};
            // Steps by the padded row and not by the image width: texel (3, 2) lies at (2 * 64 +
            // 3) * 4 = byte 524.
            std::memcpy(texel.data(), texels + (y * ROW_TEXELS + x) * 4, 4);
            EXPECT_EQ(texel, (x >= 2 && y >= 2) ? blue : red) << "texel " << x << ", " << y;
        }
    }
    readback->unmap(0, nullptr);
}

// fenceValue is the value the next submission will signal. It starts at 1, submissions one and two
// complete 1 and 2, and 3 is left for a third.
TEST_F(D3D12CommandsTest, FenceSignalsOneValuePerSubmission) {
    auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    auto fence = device->createCommandFence();
    auto& d3dFence = static_cast<D3D12CommandFence&>(*fence);
    EXPECT_EQ(d3dFence.fenceValue, 1u);
    for (uint64_t submission = 1; submission <= 2; ++submission) {
        // A submission without lists still signals its fence; otherwise the wait on the next line
        // would not end.
        queue->executeCommandLists(nullptr, 0, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
        EXPECT_EQ(d3dFence.d3d->GetCompletedValue(), submission);
    }
    EXPECT_EQ(d3dFence.fenceValue, 3u);
}

// The copy queue fills a buffer that the direct queue then reads. Nothing but the semaphore puts
// the two submissions in order.
TEST_F(D3D12CommandsTest, SemaphoreOrdersACopyQueueBeforeADirectQueue) {
    auto copyQueue = device->createCommandQueue(RenderCommandListType::COPY);
    auto directQueue = device->createCommandQueue(RenderCommandListType::DIRECT);
    auto semaphore = device->createCommandSemaphore();
    auto& d3dSemaphore = static_cast<D3D12CommandSemaphore&>(*semaphore);
    // Here the value is one already reached, unlike a command fence's, which is the next to come.
    // The signal below raises it to 2, and 2 is what the native fence then reaches.
    EXPECT_EQ(d3dSemaphore.semaphoreValue, 1u);

    auto upload = buffer(64, RenderHeapType::UPLOAD);
    auto target = buffer(64, RenderHeapType::DEFAULT);
    auto readback = buffer(64, RenderHeapType::READBACK);
    auto* bytes = static_cast<uint8_t*>(upload->map(0, nullptr));
    ASSERT_NE(bytes, nullptr);
    std::memset(bytes, 0x5A, 64);
    upload->unmap(0, nullptr);

    // A wait before any signal does not block: the semaphore's fence starts at its value.
    RenderCommandSemaphore* semaphores[] = {semaphore.get()};
    auto earlyFence = device->createCommandFence();
    // Waits at value 1 with no signal submitted yet, and the fence shows that the queue got past
    // that wait.
    directQueue->executeCommandLists(nullptr, 0, semaphores, 1, nullptr, 0, earlyFence.get());
    directQueue->waitForCommandFence(earlyFence.get());

    auto copyList = copyQueue->createCommandList();
    copyList->begin();
    // Copy queues know no barriers: the state is tracked, nothing is recorded.
    const RenderBufferBarrier toWrite{target.get(), RenderBufferAccess::WRITE};
    copyList->barriers(RenderBarrierStage::COPY, &toWrite, 1, nullptr, 0);
    EXPECT_EQ(static_cast<D3D12Buffer&>(*target).resourceStates, uint32_t(D3D12_RESOURCE_STATE_COPY_DEST));
    copyList->copyBufferRegion({target.get(), 0}, {upload.get(), 0}, 64);
    copyList->end();
    const RenderCommandList* copyLists[] = {copyList.get()};
    // Signals the semaphore and passes no fence, so the CPU does not wait here. The list and
    // buffers have to stay alive until the direct queue's fence, which can complete only after
    // this copy.
    copyQueue->executeCommandLists(copyLists, 1, nullptr, 0, semaphores, 1, nullptr);
    EXPECT_EQ(d3dSemaphore.semaphoreValue, 2u);

    auto directList = directQueue->createCommandList();
    directList->begin();
    // Takes the buffer on from the copy-destination state tracked while the copy list was
    // recorded, so the lists have to be recorded in the order they run.
    const RenderBufferBarrier toRead{target.get(), RenderBufferAccess::READ};
    directList->barriers(RenderBarrierStage::COPY, &toRead, 1, nullptr, 0);
    directList->copyBufferRegion({readback.get(), 0}, {target.get(), 0}, 64);
    directList->end();
    const RenderCommandList* directLists[] = {directList.get()};
    auto fence = device->createCommandFence();
    // Waits for the semaphore before running. Without that the read-back could copy the buffer
    // before the other queue had written it.
    directQueue->executeCommandLists(directLists, 1, semaphores, 1, nullptr, 0, fence.get());
    directQueue->waitForCommandFence(fence.get());
    // The direct work ran only after the semaphore reached 2, yet that value may be reported a
    // little later than the fence waited for above, so it is polled.
    EXPECT_TRUE(reaches(d3dSemaphore.d3d, 2));

    const auto* copied = static_cast<const uint8_t*>(readback->map(0, nullptr));
    ASSERT_NE(copied, nullptr);
    const std::vector<uint8_t> expected(64, 0x5A);
    EXPECT_EQ(std::vector<uint8_t>(copied, copied + 64), expected);
    readback->unmap(0, nullptr);
}

TEST_F(D3D12CommandsTest, TimestampsAreResolvedAndConvertedToNanoseconds) {
    // Ten million ticks at ten million ticks a second are one second, or 1,000,000,000
    // nanoseconds.
    EXPECT_EQ(timestampToNanoseconds(10'000'000, 10'000'000), 1'000'000'000u);

    auto queryPool = device->createQueryPool(2);
    ASSERT_EQ(queryPool->getCount(), 2u);
    auto source = buffer(4096, RenderHeapType::UPLOAD);
    auto destination = buffer(4096, RenderHeapType::READBACK);
    auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    run(*queue, [&](RenderCommandList& list) {
        list.resetQueryPool(queryPool.get(), 0, 2);
        list.writeTimestamp(queryPool.get(), 0);
        // Gives the GPU some work between the two timestamps.
        list.copyBufferRegion({destination.get(), 0}, {source.get(), 0}, 4096);
        list.writeTimestamp(queryPool.get(), 1);
    });
    // Fetches the results into the pool, so it has to come after `run` has waited for the GPU and
    // before getResults is read.
    queryPool->queryResults();
    const uint64_t* results = queryPool->getResults();
    EXPECT_GT(results[0], 0u);
    // Equal values are allowed, because so small a copy can finish within one tick.
    EXPECT_GE(results[1], results[0]);
}

// Makes one call of each binding kind and then checks that end() clears what the list remembers.
// Nothing is drawn or dispatched, so the native layer's verdict on the calls comes from the
// validation messages read in TearDown.
TEST_F(D3D12CommandsTest, BindsLayoutsSetsAndStateAndForgetsThemAtTheEnd) {
    // One buffer range and one sampler range, because Direct3D 12 keeps samplers in a descriptor
    // heap of their own and the set then needs both heaps.
    const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::CONSTANT_BUFFER, 1, 0, nullptr},
                                            {RenderDescriptorRangeType::SAMPLER, 1, 0, nullptr}};
    RenderDescriptorSetDesc setDesc;
    setDesc.descriptorRanges = ranges;
    setDesc.descriptorRangesCount = 2;
    // The 16 bytes hold the four 32-bit words of `values` set below.
    const RenderPushConstantRange constants[] = {{0, 1, 0, 16, RenderShaderStageFlag::COMPUTE}};
    const RenderRootDescriptorDesc rootDescriptors[] = {{1, 0, RenderRootDescriptorType::CONSTANT_BUFFER}};
    RenderPipelineLayoutDesc layoutDesc;
    layoutDesc.pushConstantRanges = constants;
    layoutDesc.pushConstantRangesCount = 1;
    layoutDesc.descriptorSetDescs = &setDesc;
    layoutDesc.descriptorSetDescsCount = 1;
    layoutDesc.rootDescriptorDescs = rootDescriptors;
    layoutDesc.rootDescriptorDescsCount = 1;
    // Asked for because the list binds vertex buffers with an input slot later on.
    layoutDesc.allowInputLayout = true;
    auto layout = device->createPipelineLayout(layoutDesc);
    ASSERT_NE(static_cast<D3D12PipelineLayout&>(*layout).rootSignature, nullptr);

    auto set = device->createDescriptorSet(setDesc);
    auto constantBuffer = buffer(256, RenderHeapType::UPLOAD, RenderBufferFlag::CONSTANT);
    RenderSamplerDesc samplerDesc;
    auto sampler = device->createSampler(samplerDesc);
    // Descriptors are numbered across the ranges in order: 0 is the constant buffer of the first
    // range and 1 the sampler of the second.
    set->setBuffer(0, constantBuffer.get(), 0, nullptr, nullptr);
    set->setSampler(1, sampler.get());
    // One buffer serves both uses: bytes 0 to 191 hold 16 vertices of 12 bytes, and bytes 192 to
    // 255 hold 32 indices of 2 bytes.
    auto vertices = buffer(256, RenderHeapType::UPLOAD, RenderBufferFlag::VERTEX | RenderBufferFlag::INDEX);

    auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    auto list = queue->createCommandList();
    auto& d3dList = static_cast<D3D12CommandList&>(*list);
    auto fence = device->createCommandFence();
    list->begin();
    const uint32_t values[4] = {1, 2, 3, 4};
    // The layout goes first, since Direct3D 12 binds constants and descriptor tables against the
    // root signature that is current on the list.
    list->setComputePipelineLayout(layout.get());
    list->setComputePushConstants(0, values, 0, 0);
    list->setComputeDescriptorSet(set.get(), 0);
    // Binding the first set is what puts the descriptor heaps on the list; the flag remembers that
    // it has been done.
    EXPECT_TRUE(d3dList.descriptorHeapsSet);
    list->setGraphicsPipelineLayout(layout.get());
    // Offset 8 and size 8 touch only the second half of the 16-byte range.
    list->setGraphicsPushConstants(0, values, 8, 8);
    list->setGraphicsDescriptorSet(set.get(), 0);
    list->setGraphicsRootDescriptor({constantBuffer.get(), 0}, 0);
    const RenderViewport viewport{0.0f, 0.0f, 4.0f, 4.0f, 0.0f, 1.0f};
    list->setViewports(&viewport, 1);
    const RenderRect scissor{0, 0, 4, 4};
    list->setScissors(&scissor, 1);
    const RenderInputSlot slot{0, 12, RenderInputSlotClassification::PER_VERTEX_DATA};
    const RenderVertexBufferView vertexView{{vertices.get(), 0}, 192};
    list->setVertexBuffers(0, &vertexView, 1, &slot);
    const RenderIndexBufferView indexView{{vertices.get(), 192}, 64, RenderFormat::R16_UINT};
    list->setIndexBuffer(&indexView);
    list->setFramebuffer(nullptr);
    list->setDepthBias(1.0f, 0.0f, 0.0f);
    list->end();
    // A native list begins its next recording with nothing bound. A flag or layout kept over end()
    // would make a later recording skip calls that it needs.
    EXPECT_FALSE(d3dList.descriptorHeapsSet);
    EXPECT_EQ(d3dList.activeComputePipelineLayout, nullptr);
    EXPECT_EQ(d3dList.activeGraphicsPipelineLayout, nullptr);
    EXPECT_FALSE(d3dList.open);
    const RenderCommandList* lists[] = {list.get()};
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    queue->waitForCommandFence(fence.get());
}

// Asks for states a resource already has, and checks that the same request gives different native
// states depending on how the resource was created.
TEST_F(D3D12CommandsTest, RepeatedBarriersKeepTheStateTheyReached) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = 4;
    desc.height = 4;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = RenderFormat::R8G8B8A8_UNORM;
    // Made before the flags change below, so this texture has no unordered access, which decides
    // what GENERAL means for it further down.
    auto texture = device->createTexture(desc);
    // vkd3d 1.2 loses track of the Vulkan layout of an unordered-access image moved from a
    // shader-read state to UNORDERED_ACCESS, so that image only goes between its own states.
    desc.flags = RenderTextureFlag::UNORDERED_ACCESS;
    auto storage = device->createTexture(desc);
    auto vertices = buffer(64, RenderHeapType::DEFAULT, RenderBufferFlag::VERTEX);
    auto indices = buffer(64, RenderHeapType::DEFAULT, RenderBufferFlag::INDEX);
    auto& d3dTexture = static_cast<D3D12Texture&>(*texture);
    auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    run(*queue, [&](RenderCommandList& list) {
        const RenderTextureBarrier toRead{texture.get(), RenderTextureLayout::SHADER_READ};
        list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
        EXPECT_EQ(d3dTexture.resourceStates, uint32_t(D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE));
        // Direct3D 12 does not accept a transition whose states before and after are equal, so
        // this repeat has to record none. The validation messages would show one.
        list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
        const RenderTextureBarrier toGeneral{storage.get(), RenderTextureLayout::GENERAL};
        list.barriers(RenderBarrierStage::COMPUTE, nullptr, 0, &toGeneral, 1);
        list.barriers(RenderBarrierStage::COMPUTE, nullptr, 0, &toGeneral, 1); // a UAV barrier
        EXPECT_EQ(static_cast<D3D12Texture&>(*storage).resourceStates, uint32_t(D3D12_RESOURCE_STATE_UNORDERED_ACCESS));
        // Without unordered access GENERAL is the common state.
        const RenderTextureBarrier plainGeneral{texture.get(), RenderTextureLayout::GENERAL};
        list.barriers(RenderBarrierStage::COMPUTE, nullptr, 0, &plainGeneral, 1);
        EXPECT_EQ(d3dTexture.resourceStates, uint32_t(D3D12_RESOURCE_STATE_COMMON));
        // The same READ access turns into two native states, chosen by the flag each buffer was
        // created with.
        const RenderBufferBarrier reads[] = {{vertices.get(), RenderBufferAccess::READ},
                                             {indices.get(), RenderBufferAccess::READ}};
        list.barriers(RenderBarrierStage::GRAPHICS, reads, 2, nullptr, 0);
        EXPECT_EQ(static_cast<D3D12Buffer&>(*vertices).resourceStates,
                  uint32_t(D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER));
        EXPECT_EQ(static_cast<D3D12Buffer&>(*indices).resourceStates, uint32_t(D3D12_RESOURCE_STATE_INDEX_BUFFER));
        // In Direct3D 12 the present state is the same value as the common state. The texture is
        // already there, so only the tracked layout changes, and the last two expectations tell
        // the two apart.
        const RenderTextureBarrier toCommon{texture.get(), RenderTextureLayout::PRESENT};
        list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toCommon, 1);
    });
    EXPECT_EQ(d3dTexture.resourceStates, uint32_t(D3D12_RESOURCE_STATE_COMMON));
    EXPECT_EQ(d3dTexture.layout, RenderTextureLayout::PRESENT);
}

// A plain test without the fixture, as the conversion only fills in a structure and needs no
// device.
TEST(D3D12CopyLocation, FootprintsOfBlockFormatsCoverWholeBlocks) {
    RenderTextureCopyLocation location;
    location.type = RenderTextureCopyType::PLACED_FOOTPRINT;
    // BC1 stores blocks of 4 by 4 texels, so 6 by 5 is rounded up to 8 by 8. The row of 64 texels
    // is 16 blocks of 8 bytes, 128 bytes in all.
    location.placedFootprint = {RenderFormat::BC1_UNORM, 6, 5, 1, 64, 512};
    D3D12_TEXTURE_COPY_LOCATION native = toD3D12CopyLocation(location);
    EXPECT_EQ(native.Type, D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT);
    // The location names no buffer, so the native one points at no resource.
    EXPECT_EQ(native.pResource, nullptr);
    EXPECT_EQ(native.PlacedFootprint.Offset, 512u);
    EXPECT_EQ(native.PlacedFootprint.Footprint.Format, DXGI_FORMAT_BC1_UNORM);
    EXPECT_EQ(native.PlacedFootprint.Footprint.Width, 8u);
    EXPECT_EQ(native.PlacedFootprint.Footprint.Height, 8u);
    EXPECT_EQ(native.PlacedFootprint.Footprint.RowPitch, RenderFormatSize(RenderFormat::BC1_UNORM) * 16u);

    // With no blocks the size stays 6 by 5, and the pitch is 64 texels of 4 bytes, 256 bytes.
    location.placedFootprint = {RenderFormat::R16G16_FLOAT, 6, 5, 1, 64, 0};
    native = toD3D12CopyLocation(location);
    EXPECT_EQ(native.PlacedFootprint.Footprint.Width, 6u);
    EXPECT_EQ(native.PlacedFootprint.Footprint.Height, 5u);
    EXPECT_EQ(native.PlacedFootprint.Footprint.RowPitch, 4u * 64u);
}

// Covers the whole-resource copies, then reads a single texel back through a box. The green clear
// reaches the buffer only by way of both textures, so a failed texture copy shows as a wrong
// colour.
TEST_F(D3D12CommandsTest, CopiesWholeBuffersAndTextures) {
    auto upload = buffer(256, RenderHeapType::UPLOAD);
    auto readback = buffer(256, RenderHeapType::READBACK);
    auto* bytes = static_cast<uint8_t*>(upload->map(0, nullptr));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 256; ++i) {
        // Counts down from 255 to 0, so checking the first and last byte shows that both ends of
        // the buffer arrived.
        bytes[i] = static_cast<uint8_t>(255 - i);
    }
    upload->unmap(0, nullptr);

    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = 2;
    desc.height = 2;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = RenderFormat::R8G8B8A8_UNORM;
    desc.flags = RenderTextureFlag::RENDER_TARGET;
    auto first = device->createTexture(desc);
    auto second = device->createTexture(desc);
    const RenderTexture* attachments[] = {first.get()};
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    auto framebuffer = device->createFramebuffer(framebufferDesc);
    // Two rows of 256 bytes, the pitch that the 64-texel footprint below gives.
    auto texels = buffer(256 * 2, RenderHeapType::READBACK);

    auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    run(*queue, [&](RenderCommandList& list) {
        list.copyBuffer(readback.get(), upload.get());
        const RenderTextureBarrier toTarget{first.get(), RenderTextureLayout::COLOR_WRITE};
        list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1);
        list.setFramebuffer(framebuffer.get());
        list.clearColor(0, RenderColor{0.0f, 1.0f, 0.0f, 1.0f}, nullptr, 0);
        // Source and destination change layout in one call, each to its own side of the copy.
        const RenderTextureBarrier toCopy[] = {{first.get(), RenderTextureLayout::COPY_SOURCE},
                                               {second.get(), RenderTextureLayout::COPY_DEST}};
        list.barriers(RenderBarrierStage::COPY, nullptr, 0, toCopy, 2);
        list.copyTexture(second.get(), first.get());
        // The second texture has just been written and is read next, so it has to change from copy
        // destination to copy source in between.
        const RenderTextureBarrier toSource{second.get(), RenderTextureLayout::COPY_SOURCE};
        list.barriers(RenderBarrierStage::COPY, nullptr, 0, &toSource, 1);
        RenderTextureCopyLocation destination;
        destination.buffer = texels.get();
        destination.type = RenderTextureCopyType::PLACED_FOOTPRINT;
        destination.placedFootprint = {RenderFormat::R8G8B8A8_UNORM, 2, 2, 1, 64, 0};
        RenderTextureCopyLocation source;
        source.texture = second.get();
        source.type = RenderTextureCopyType::SUBRESOURCE;
        source.subresource = {0, 0};
        // Left, top and front, then right, bottom and back with the end excluded: just texel (1,
        // 1). It is written at the start of the buffer, which is why only the first four bytes are
        // compared.
        const RenderBox box{1, 1, 0, 2, 2, 1};
        list.copyTextureRegion(destination, source, 0, 0, 0, &box);
    });

    const auto* copied = static_cast<const uint8_t*>(readback->map(0, nullptr));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied[0], 255);
    EXPECT_EQ(copied[255], 0);
    readback->unmap(0, nullptr);
    const auto* green = static_cast<const uint8_t*>(texels->map(0, nullptr));
    ASSERT_NE(green, nullptr);
    EXPECT_EQ((std::array<uint8_t, 4>{green[0], green[1], green[2], green[3]}),
              (std::array<uint8_t, 4>{0x00, 0xFF, 0x00, 0xFF}));
    texels->unmap(0, nullptr);
}

// Clears a target with four samples a texel, resolves it into a plain texture and reads that back,
// as a multisampled texture cannot be copied to a buffer directly.
TEST_F(D3D12CommandsTest, ResolvesAMultisampledTarget) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = 2;
    desc.height = 2;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = RenderFormat::R8G8B8A8_UNORM;
    desc.flags = RenderTextureFlag::RENDER_TARGET;
    auto resolved = device->createTexture(desc);
    // Set only after the resolve target was created, so that one keeps a single sample while the
    // next texture gets four.
    desc.multisampling.sampleCount = 4;
    auto multisampled = device->createTexture(desc);
    const RenderTexture* attachments[] = {multisampled.get()};
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    auto framebuffer = device->createFramebuffer(framebufferDesc);
    auto texels = buffer(256 * 2, RenderHeapType::READBACK);

    auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    run(*queue, [&](RenderCommandList& list) {
        const RenderTextureBarrier toTarget{multisampled.get(), RenderTextureLayout::COLOR_WRITE};
        list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1);
        list.setFramebuffer(framebuffer.get());
        list.clearColor(0, RenderColor{0.0f, 0.0f, 1.0f, 1.0f}, nullptr, 0);
        // A resolve has its own source and destination states, separate from those of a copy.
        const RenderTextureBarrier toResolve[] = {{multisampled.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                                  {resolved.get(), RenderTextureLayout::RESOLVE_DEST}};
        list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toResolve, 2);
        list.resolveTexture(resolved.get(), multisampled.get());
        // The resolved image is still a resolve destination here and has to become a copy source
        // before the read-back.
        const RenderTextureBarrier toSource{resolved.get(), RenderTextureLayout::COPY_SOURCE};
        list.barriers(RenderBarrierStage::COPY, nullptr, 0, &toSource, 1);
        RenderTextureCopyLocation destination;
        destination.buffer = texels.get();
        destination.type = RenderTextureCopyType::PLACED_FOOTPRINT;
        destination.placedFootprint = {RenderFormat::R8G8B8A8_UNORM, 2, 2, 1, 64, 0};
        RenderTextureCopyLocation source;
        source.texture = resolved.get();
        source.type = RenderTextureCopyType::SUBRESOURCE;
        source.subresource = {0, 0};
        list.copyTextureRegion(destination, source, 0, 0, 0, nullptr);
    });
    const auto* blue = static_cast<const uint8_t*>(texels->map(0, nullptr));
    ASSERT_NE(blue, nullptr);
    // Looks at the last texel, (1, 1): one row of 256 bytes plus one texel of 4. A wrong row pitch
    // would miss it.
    EXPECT_EQ((std::array<uint8_t, 4>{blue[256 + 4], blue[256 + 5], blue[256 + 6], blue[256 + 7]}),
              (std::array<uint8_t, 4>{0x00, 0x00, 0xFF, 0xFF}));
    texels->unmap(0, nullptr);
}

// Each call below has to return without a native list behind it. The test passes when none of them
// crashes and no validation message is left.
TEST_F(D3D12CommandsTest, AListThatCouldNotBeMadeRecordsNothing) {
    // A queue of no known type has neither a native queue nor native lists.
    auto queue = device->createCommandQueue(RenderCommandListType::UNKNOWN);
    EXPECT_EQ(static_cast<D3D12CommandQueue&>(*queue).d3d, nullptr);
    auto list = queue->createCommandList();
    EXPECT_EQ(static_cast<D3D12CommandList&>(*list).d3d, nullptr);
    // The buffer itself is a real one, so the barrier and the copy get valid arguments and only
    // the list is missing.
    auto target = buffer(64, RenderHeapType::DEFAULT);
    list->begin();
    const RenderBufferBarrier barrier{target.get(), RenderBufferAccess::WRITE};
    list->barriers(RenderBarrierStage::COPY, &barrier, 1, nullptr, 0);
    list->copyBufferRegion({target.get(), 0}, {target.get(), 32}, 16);
    list->setFramebuffer(nullptr);
    list->dispatch(1, 1, 1);
    list->drawInstanced(3, 1, 0, 0);
    list->end();
    const RenderCommandList* lists[] = {list.get()};
    auto fence = device->createCommandFence();
    // The submission is not waited for, since there is no native queue to signal the fence.
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
}

} // namespace
} // namespace d3d12_commands_test
} // namespace pravik
