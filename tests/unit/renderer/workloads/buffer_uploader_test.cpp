// The buffer uploader on a host-memory device: buffer growth, tail-only copies, the
// recorded barriers, and the copy running on its own thread while the caller goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <numeric>
#include <thread>

#include "../support/fake_render_device.h"
#include "renderer/workloads/buffer_uploader.h"

namespace buffer_uploader_test {
namespace {

using test::fake;
using test::FakeCommandList;
using test::FakeRenderDevice;

std::vector<uint8_t> sequence(size_t size, uint8_t first) {
    std::vector<uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

TEST(BufferUploader, EmptyDestinationsGetHalfAgainRoundedTo256) {
    const struct {
        uint64_t bytes;
        uint64_t capacity;
    } cases[] = {{100, 256}, {200, 512}, {400, 768}, {0, 256}, {512, 768}, {1000, 1536}};
    FakeRenderDevice device;
    Vexo::BufferUploader uploader(&device);
    for (const auto& c : cases) {
        std::vector<uint8_t> data = sequence(c.bytes, 1);
        Vexo::UploadBuffers buffers;
        Vexo::BufferUpload upload{data.data(), 0, c.bytes, 1, 0x14, {pravik::RenderFormat::R8_UINT, pravik::RenderFormat::R8_SINT},
                                  &buffers};
        uploader.submit(&device, {upload});
        uploader.wait();
        EXPECT_EQ(buffers.capacity, c.capacity) << c.bytes << " bytes";
        ASSERT_NE(buffers.gpuBuffer, nullptr);
        EXPECT_EQ(fake(buffers.stagingBuffer)->desc.size, c.capacity);
        EXPECT_EQ(fake(buffers.stagingBuffer)->desc.heapType, pravik::RenderHeapType::UPLOAD);
        EXPECT_EQ(fake(buffers.stagingBuffer)->desc.flags, 0u);
        EXPECT_EQ(fake(buffers.gpuBuffer)->desc.size, c.capacity);
        EXPECT_EQ(fake(buffers.gpuBuffer)->desc.heapType, pravik::RenderHeapType::DEFAULT);
        EXPECT_EQ(fake(buffers.gpuBuffer)->desc.flags, 0x14u);
        EXPECT_EQ(fake(buffers.gpuBuffer)->viewFormats,
                  (std::vector<pravik::RenderFormat>{pravik::RenderFormat::R8_UINT, pravik::RenderFormat::R8_SINT}));
        EXPECT_EQ(buffers.views.size(), 2u);
        // An empty vector's data() may be null, which memcmp must not get even for no bytes.
        EXPECT_TRUE(std::equal(data.begin(), data.end(), fake(buffers.stagingBuffer)->bytes.begin()));
    }
}

// Each row uploads into the same destination after the previous row; stride 4.
TEST(BufferUploader, UploadsOnlyTheTailUntilTheBuffersMustGrow) {
    const struct {
        uint64_t offset;
        uint64_t count;
        uint64_t capacity;          // after the submission
        bool recreated;             // new buffers, so the whole array is copied
        uint64_t copyStart, copyEnd; // bytes; equal when nothing is copied
    } steps[] = {
        {0, 100, 768, true, 0, 400},      // empty destination: 400 bytes need 768
        {100, 110, 768, false, 400, 440}, // ten appended elements only
        {110, 110, 768, false, 0, 0},     // nothing new: no barrier, no copy
        {110, 192, 768, false, 440, 768}, // exactly full
        {192, 200, 1280, true, 0, 800},   // 800 bytes outgrow 768: everything again
    };
    FakeRenderDevice device;
    Vexo::BufferUploader uploader(&device);
    Vexo::UploadBuffers buffers;
    std::vector<uint8_t> data = sequence(800, 7);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.count);
        const pravik::RenderBuffer* oldGpu = buffers.gpuBuffer.get();
        if (buffers.stagingBuffer != nullptr) {
            fake(buffers.stagingBuffer)->writtenRanges.clear();
        }
        uploader.submit(&device, {{data.data(), step.offset, step.count, 4, 4, {}, &buffers}});
        FakeCommandList list;
        uploader.recordBarriersBeforeCopy(&list);
        uploader.recordCopies(&list);
        uploader.recordBarriersAfterCopy(&list);
        uploader.wait();
        list.execute();

        EXPECT_EQ(buffers.capacity, step.capacity);
        EXPECT_EQ(buffers.gpuBuffer.get() != oldGpu, step.recreated);
        if (step.copyStart == step.copyEnd) {
            EXPECT_TRUE(list.barrierCalls.empty());
            EXPECT_TRUE(list.copies.empty());
            EXPECT_TRUE(fake(buffers.stagingBuffer)->writtenRanges.empty());
            continue;
        }
        ASSERT_EQ(list.barrierCalls.size(), 2u);
        EXPECT_EQ(list.barrierCalls[0].stages, 4u);
        ASSERT_EQ(list.barrierCalls[0].buffers.size(), 1u);
        EXPECT_EQ(list.barrierCalls[0].buffers[0].buffer, buffers.gpuBuffer.get());
        EXPECT_EQ(list.barrierCalls[0].buffers[0].accessBits, 2u);
        EXPECT_EQ(list.barrierCalls[1].stages, 7u);
        EXPECT_EQ(list.barrierCalls[1].buffers[0].accessBits, 1u);
        ASSERT_EQ(list.copies.size(), 1u);
        EXPECT_EQ(list.copies[0].dst.ref, buffers.gpuBuffer.get());
        EXPECT_EQ(list.copies[0].src.ref, buffers.stagingBuffer.get());
        EXPECT_EQ(list.copies[0].dst.offset, step.copyStart);
        EXPECT_EQ(list.copies[0].src.offset, step.copyStart);
        EXPECT_EQ(list.copies[0].size, step.copyEnd - step.copyStart);
        const auto& written = fake(buffers.stagingBuffer)->writtenRanges;
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].begin, step.copyStart);
        EXPECT_EQ(written[0].end, step.copyEnd);
        EXPECT_EQ(fake(buffers.stagingBuffer)->mapThreadName, "Vexo Buffer");
        // The GPU copy holds every element uploaded so far.
        EXPECT_EQ(0, std::memcmp(fake(buffers.gpuBuffer)->bytes.data(), data.data(), step.copyEnd));
    }
}

TEST(BufferUploader, SkipsNullSourcesAndWaitsWithoutSubmissionAtOnce) {
    FakeRenderDevice device;
    Vexo::BufferUploader uploader(&device);
    uploader.wait();
    Vexo::UploadBuffers buffers;
    uploader.submit(&device, {{nullptr, 0, 10, 4, 4, {}, &buffers}});
    FakeCommandList list;
    uploader.recordBarriersBeforeCopy(&list);
    uploader.recordCopies(&list);
    uploader.wait();
    EXPECT_TRUE(list.barrierCalls.empty());
    EXPECT_TRUE(list.copies.empty());
    // The empty destination still gets its buffers, nothing is written into them.
    EXPECT_EQ(buffers.capacity, 256u);
    EXPECT_EQ(fake(buffers.stagingBuffer)->mapCount, 0);
}

TEST(BufferUploader, SubmitReturnsWhileTheCopyRuns) {
    constexpr uint64_t size = 64ull << 20;
    std::vector<uint8_t> data = sequence(size, 3);
    test::MapGate gate;
    gate.setOpen(false);
    FakeRenderDevice device;
    device.gate = &gate;
    Vexo::BufferUploader uploader(&device);
    Vexo::UploadBuffers buffers;

    // The upload thread is held inside the copy; submit and recording must not be.
    uploader.submit(&device, {{data.data(), 0, size, 1, 4, {}, &buffers}});
    FakeCommandList list;
    uploader.recordBarriersBeforeCopy(&list);
    uploader.recordCopies(&list);
    uploader.recordBarriersAfterCopy(&list);
    EXPECT_EQ(list.copies.size(), 1u);
    auto waited = std::async(std::launch::async, [&] { uploader.wait(); });
    EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_EQ(fake(buffers.stagingBuffer)->mapCount, 0);

    gate.setOpen(true);
    waited.get();
    EXPECT_EQ(fake(buffers.stagingBuffer)->mapCount, 1);
    EXPECT_EQ(0, std::memcmp(fake(buffers.stagingBuffer)->bytes.data(), data.data(), size));
}

} // namespace
} // namespace buffer_uploader_test
