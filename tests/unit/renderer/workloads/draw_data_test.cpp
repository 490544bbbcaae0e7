// A workload's draw data: the upload table, incremental uploads of appended vertices
// through a real uploader thread, and the growth of the compute output buffers.
#include <gtest/gtest.h>

#include <cstring>

#include "../support/fake_render_device.h"
#include "renderer/workloads/draw_data.h"
#include "renderer/workloads/workload.h"

namespace draw_data_test {
namespace {

using pravik::RenderFormat;
using test::fake;
using test::FakeCommandList;
using test::FakeRenderDevice;

// Appends one element per vertex to each of the eleven lists, so their lengths stay in step.
// Values come from the running vertex number, not from i: after 100 vertices the next call starts
// at 100, which makes old and new elements differ. Keep the number below 256, because converting a
// larger float to uint8_t is undefined; the largest used here is 109.
void appendVertices(Vexo::Workload& workload, uint32_t count) {
    Vexo::VertexLists& v = workload.vertexLists;
    for (uint32_t i = 0; i < count; ++i) {
        const auto n = static_cast<float>(v.positions.size());
        v.positions.push_back({n, n + 0.25f, n + 0.5f});
        v.velocities.push_back({-n, 0.0f, 1.0f});
        v.textureCoordinates.push_back({n, 2.0f});
        v.textureCoordinateVelocities.push_back({1.0f, n});
        v.colors.push_back({static_cast<uint8_t>(n), 1, 2, 3});
        v.viewProjIndices.push_back(static_cast<uint16_t>(n));
        v.worldIndices.push_back(static_cast<uint16_t>(n + 1));
        v.fogIndices.push_back(2);
        v.lightIndices.push_back(3);
        v.lightCounts.push_back(4);
        v.lookAtIndices.push_back(5);
    }
}

// Checks the table alone: ranges are counted from a small workload and turned into upload records,
// but no device or uploader takes part. Two tables are compared, the one for draw data and the
// separate one for transforms.
TEST(DrawData, UploadTableGivesStridesFlagsAndViewsPerRange) {
    Vexo::Workload workload;
    appendVertices(workload, 3);
    workload.drawParams.resize(2);
    workload.shaderDescriptions.resize(2);
    workload.rdpTiles.resize(1);
    workload.gpuTiles.resize(1);
    Vexo::DrawData data;
    const Vexo::DrawLists lists = Vexo::drawListsOf(workload);
    data.updateDrawRanges(lists);
    pravik::RenderDeviceCapabilities caps;
    std::vector<Vexo::BufferUpload> uploads = data.drawDataUploads(lists, caps);

    const struct {
        uint64_t stride;
        uint32_t flags;
        std::vector<RenderFormat> formats;
    } expected[] = {
        {4, 0x10, {RenderFormat::R32_FLOAT}}, {4, 0x10, {RenderFormat::R32_FLOAT}},
        {4, 0x10, {RenderFormat::R32_FLOAT}}, {4, 0x10, {RenderFormat::R32_FLOAT}},
        {1, 0x14, {RenderFormat::R8_UINT, RenderFormat::R8_SINT}},
        {2, 0x14, {RenderFormat::R16_UINT}},  {2, 0x14, {RenderFormat::R16_UINT}},
        {2, 0x14, {RenderFormat::R16_UINT}},  {2, 0x14, {RenderFormat::R16_UINT}},
        {1, 0x14, {RenderFormat::R8_UINT}},   {2, 0x14, {RenderFormat::R16_UINT}},
        {4, 0x06, {}},                        {4, 0x10, {RenderFormat::R32_UINT}},
        {144, 0x04, {}},                      {20, 0x04, {}},
        {64, 0x04, {}},                       {24, 0x04, {}},
        {8, 0x04, {}},                        {48, 0x04, {}},
        {24, 0x04, {}},                       {4, 0x01, {}},
        {4, 0x01, {}},                        {4, 0x01, {}},
    };
    // Row i of the expected table describes the buffer numbered ranges[i], and the two part ways
    // after row 13: row 14 is range 15 and row 15 is range 18. Ranges 16 and 17 are missing
    // because transformUploads returns them. A new upload needs an entry in both arrays at the
    // same position.
    const uint32_t ranges[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 18, 21, 22, 23, 24, 26, 27, 28};
    ASSERT_EQ(uploads.size(), std::size(expected));
    for (size_t i = 0; i < uploads.size(); ++i) {
        SCOPED_TRACE(ranges[i]);
        EXPECT_EQ(uploads[i].destination, &data.drawBuffers[ranges[i]]);
        EXPECT_EQ(uploads[i].stride, expected[i].stride);
        EXPECT_EQ(uploads[i].usageFlags, expected[i].flags);
        EXPECT_EQ(uploads[i].formats, expected[i].formats);
    }
    // Positions count floats, colours bytes: three and four per vertex.
    EXPECT_EQ(uploads[0].count, 9u);
    EXPECT_EQ(uploads[4].count, 12u);
    EXPECT_EQ(uploads[6].count, 3u);
    // Per draw call and per tile: one element of the record's stride each.
    EXPECT_EQ(uploads[13].count, 2u);
    EXPECT_EQ(uploads[13].source, workload.drawParams.data());
    EXPECT_EQ(uploads[14].count, 2u);
    EXPECT_EQ(uploads[15].count, 1u);
    EXPECT_EQ(lists[19].count, 1u); // filled and uploaded by the workload thread

    // With ray tracing the flags of range 11 gain 0x40, so 0x06 becomes 0x46. The table above was
    // built before the capability was switched on.
    caps.raytracing = true;
    EXPECT_EQ(data.drawDataUploads(lists, caps)[11].usageFlags, 0x46u);

    const std::vector<Vexo::BufferUpload> transforms = data.transformUploads(lists);
    ASSERT_EQ(transforms.size(), 2u);
    EXPECT_EQ(transforms[0].destination, &data.drawBuffers[16]);
    EXPECT_EQ(transforms[1].destination, &data.drawBuffers[17]);
    EXPECT_EQ(transforms[1].stride, 64u);
    EXPECT_EQ(transforms[1].usageFlags, 4u);
}

// Keeps one set of buffers and upload marks across several calls of upload, which is what lets a
// test see incremental behaviour. The device is declared before the uploader because the uploader
// is constructed with its address and must be destroyed first.
struct Frame {
    FakeRenderDevice device;
    Vexo::BufferUploader uploader{&device};
    Vexo::Workload workload;
    Vexo::DrawData data;

    // One interpreted frame's upload and the workload thread's copy of it.
    FakeCommandList upload() {
        // Taken again on each call: the lists carry pointers into the workload's vectors, and
        // appending may have reallocated those.
        const Vexo::DrawLists lists = Vexo::drawListsOf(workload);
        data.updateDrawRanges(lists);
        data.uploadDrawData(&device, uploader, lists);
        FakeCommandList list;
        uploader.recordBarriersBeforeCopy(&list);
        uploader.recordCopies(&list);
        uploader.recordBarriersAfterCopy(&list);
        // The staging bytes are written on the uploader's thread, so the wait must come before
        // execute, which copies them into the GPU buffers.
        uploader.wait();
        list.execute();
        // Moves each range's uploaded mark up to its count. Without it the next call would copy
        // the old elements again.
        data.markDrawDataUploaded();
        return list;
    }
};

// The second upload must start where the first ended. This also relies on spare capacity, since a
// buffer that grows is copied whole: 100 positions take 1200 bytes and get 2048, so the 1320 bytes
// of 110 still fit.
TEST(DrawData, AppendedVerticesUploadOnlyTheNewElements) {
    Frame frame;
    appendVertices(frame.workload, 100);
    EXPECT_EQ(frame.upload().copies.size(), 11u); // the per-vertex lists
    appendVertices(frame.workload, 10);
    const FakeCommandList list = frame.upload();

    // Each per-vertex list: elements 100 to 109 in bytes of its own width.
    const uint64_t bytesPerVertex[] = {12, 12, 8, 8, 4, 2, 2, 2, 2, 1, 2};
    // Copies are matched to ranges by position, so they must be recorded in range order. For range
    // 0 the copy starts at byte 100 x 12 = 1200 and is 120 bytes long.
    ASSERT_EQ(list.copies.size(), std::size(bytesPerVertex));
    for (uint32_t range = 0; range < std::size(bytesPerVertex); ++range) {
        SCOPED_TRACE(range);
        const Vexo::UploadBuffers& buffers = frame.data.drawBuffers[range];
        EXPECT_EQ(list.copies[range].dst.ref, buffers.gpuBuffer.get());
        EXPECT_EQ(list.copies[range].dst.offset, 100 * bytesPerVertex[range]);
        EXPECT_EQ(list.copies[range].size, 10 * bytesPerVertex[range]);
        EXPECT_EQ(frame.data.drawRanges[range].uploaded, frame.data.drawRanges[range].count);
    }
    // The GPU copy of the positions now matches the list whole.
    const auto& positions = frame.workload.vertexLists.positions;
    EXPECT_EQ(0, std::memcmp(fake(frame.data.drawBuffers[0].gpuBuffer)->bytes.data(), positions.data(),
                             positions.size() * sizeof(positions[0])));
}

TEST(DrawData, AnEmptyFrameUploadsNothingAndKeepsItsOutputBuffers) {
    Frame frame;
    appendVertices(frame.workload, 10);
    frame.upload();
    frame.data.ensureOutputBuffers(&frame.device, 10, 30);
    const pravik::RenderBuffer* screen = frame.data.outputBuffers[0].buffer.get();
    // Ten elements at 16 bytes; a non-zero value, so that a reset would show below.
    frame.data.outputBuffers[0].usedBytes = 160;

    frame.workload.clearRecording();
    // Clearing the workload empties the lists but not the marks kept in the draw data, so the
    // ranges are reset separately.
    frame.data.resetRanges();
    EXPECT_TRUE(frame.upload().copies.empty());
    frame.data.ensureOutputBuffers(&frame.device, 0, 0);
    EXPECT_EQ(frame.data.outputBuffers[0].buffer.get(), screen);
    EXPECT_EQ(frame.data.outputBuffers[0].usedBytes, 160u);
}

// Sizes are the need times one and a half, rounded up to a multiple of 256. At 16 bytes each, 1000
// elements need 16,000, which becomes 24,000 and then 24,064; a need of 8,000 gives 12,032 and one
// of 12,000 gives 18,176.
TEST(DrawData, OutputBuffersGrowHalfAgainRoundedTo256) {
    FakeRenderDevice device;
    device.capabilities.raytracing = true;
    Vexo::DrawData data;
    for (auto& output : data.outputBuffers) {
        // Starts at a non-zero value so that the zero expected after allocation proves a reset.
        output.usedBytes = 1;
    }
    data.ensureOutputBuffers(&device, 1000, 3000);
    const struct {
        uint64_t bytes;
        uint32_t flags;
    } expected[] = {{24064, 0x205}, {12032, 0x205}, {24064, 0x205}, {24064, 0x244},
                    {24064, 0x204}, {24064, 0x204}, {18176, 0x206}};
    for (uint32_t slot = 0; slot < Vexo::OutputSlot::count; ++slot) {
        SCOPED_TRACE(slot);
        const Vexo::OutputBuffer& output = data.outputBuffers[slot];
        EXPECT_EQ(output.allocatedBytes, expected[slot].bytes);
        EXPECT_EQ(output.usedBytes, 0u);
        EXPECT_EQ(fake(output.buffer)->desc.size, expected[slot].bytes);
        EXPECT_EQ(fake(output.buffer)->desc.flags, expected[slot].flags);
        EXPECT_EQ(fake(output.buffer)->desc.heapType, pravik::RenderHeapType::DEFAULT);
    }
    // Still big enough: left alone, used bytes included.
    data.outputBuffers[0].usedBytes = 500;
    // Growth is decided by the bare need, not the padded one: 1500 x 16 = 24,000 fits in 24,064,
    // although half again would not.
    data.ensureOutputBuffers(&device, 1500, 3000);
    EXPECT_EQ(data.outputBuffers[0].allocatedBytes, 24064u);
    EXPECT_EQ(data.outputBuffers[0].usedBytes, 500u);
    // The first count that no longer fits: 1504 x 16 fills the 24,064 bytes exactly, while 1505 x
    // 16 is 24,080. The new buffer starts with no used bytes.
    data.ensureOutputBuffers(&device, 1505, 3000);
    EXPECT_EQ(data.outputBuffers[0].allocatedBytes, 36352u); // 1505 x 16 x 3 / 2 = 36,120
    EXPECT_EQ(data.outputBuffers[0].usedBytes, 0u);
}

} // namespace
} // namespace draw_data_test
