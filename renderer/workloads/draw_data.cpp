/*
 * Turns a workload's CPU lists into buffer uploads and keeps the GPU buffers for the vertex
 * passes' output large enough. `drawListsOf` borrows pointers into the workload's vectors,
 * `updateDrawRanges` notes their lengths, and the two upload functions pair both with a
 * destination buffer. After the uploads, `markDrawDataUploaded` moves the start of the next ones
 * forward. The range number is the index shared by `DrawLists`, `drawRanges` and `drawBuffers`, so
 * a change to the numbering must reach all three.
 */
#include "renderer/workloads/draw_data.h"

#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

using pravik::RenderFormat;

struct RangeUpload {
    // The fixed part of one range's upload; stride is the size in bytes of one counted element,
    // which may be a single component rather than a whole vertex.
    uint32_t range;
    uint64_t stride;
    uint32_t usageFlags;
    std::vector<RenderFormat> formats;
};

constexpr uint32_t accelerationStructureInput = 0x40;
constexpr uint32_t faceIndexRange = 11;
constexpr uint32_t viewProjTransformRange = 16;
constexpr uint32_t worldTransformRange = 17;

const std::vector<RangeUpload>& rangeUploads() {
    // Built on first use and then shared by every call. The two transform ranges are left out
    // because `transformUploads` sends them, and range 19 is left out as well, since its tile
    // records are uploaded when a workload is drawn.
    static const std::vector<RangeUpload> table = {
        {0, 4, 0x10, {RenderFormat::R32_FLOAT}},
        {1, 4, 0x10, {RenderFormat::R32_FLOAT}},
        {2, 4, 0x10, {RenderFormat::R32_FLOAT}},
        {3, 4, 0x10, {RenderFormat::R32_FLOAT}},
        {4, 1, 0x14, {RenderFormat::R8_UINT, RenderFormat::R8_SINT}},
        {5, 2, 0x14, {RenderFormat::R16_UINT}},
        {6, 2, 0x14, {RenderFormat::R16_UINT}},
        {7, 2, 0x14, {RenderFormat::R16_UINT}},
        {8, 2, 0x14, {RenderFormat::R16_UINT}},
        {9, 1, 0x14, {RenderFormat::R8_UINT}},
        {10, 2, 0x14, {RenderFormat::R16_UINT}},
        {faceIndexRange, 4, 0x06, {}},
        {12, 4, 0x10, {RenderFormat::R32_UINT}},
        {13, sizeof(RDPParams), 0x04, {}},
        {15, 20, 0x04, {}},
        {18, 64, 0x04, {}},
        {21, 24, 0x04, {}},
        {22, 8, 0x04, {}},
        {23, 48, 0x04, {}},
        {24, 24, 0x04, {}},
        {26, 4, 0x01, {}},
        {27, 4, 0x01, {}},
        {28, 4, 0x01, {}},
    };
    return table;
}

uint64_t roundedGrowth(uint64_t bytes) {
    // Half as much again, rounded up to a multiple of 256: 1000 bytes become 1500 and then 1536,
    // while 0 stays 0.
    return ((bytes * 3) / 2 + 255) / 256 * 256;
}

// Counts components where the stride is that of one component: 10 positions with 3 per item give
// 30 elements of 4 bytes. The pointer is borrowed, so the lists must be taken again after a vector
// has grown.
template <typename T>
DrawList listOf(const std::vector<T>& list, uint64_t elementsPerItem = 1) {
    return {list.data(), list.size() * elementsPerItem};
}

// Written member by member into the kept list, so a frame's uploads reuse its storage.
void setUpload(BufferUpload& upload, const void* source, uint64_t offset, uint64_t count, uint64_t stride,
               uint32_t usageFlags, const std::vector<RenderFormat>& formats, UploadBuffers* destination) {
    upload.source = source;
    upload.offset = offset;
    upload.count = count;
    upload.stride = stride;
    upload.usageFlags = usageFlags;
    upload.formats = formats;
    upload.destination = destination;
}

} // namespace

DrawLists drawListsOf(const Workload& workload) {
    const VertexLists& v = workload.vertexLists;
    DrawLists lists{};
    lists[0] = listOf(v.positions, 3);
    lists[1] = listOf(v.velocities, 3);
    lists[2] = listOf(v.textureCoordinates, 2);
    lists[3] = listOf(v.textureCoordinateVelocities, 2);
    lists[4] = listOf(v.colors, 4);
    lists[5] = listOf(v.viewProjIndices);
    lists[6] = listOf(v.worldIndices);
    lists[7] = listOf(v.fogIndices);
    lists[8] = listOf(v.lightIndices);
    lists[9] = listOf(v.lightCounts);
    lists[10] = listOf(v.lookAtIndices);
    lists[faceIndexRange] = listOf(v.faceIndices);
    lists[12] = listOf(v.screenOverrides, 2);
    lists[13] = listOf(workload.drawParams);
    lists[15] = listOf(workload.shaderDescriptions);
    lists[viewProjTransformRange] = listOf(workload.viewProjTransforms);
    lists[worldTransformRange] = listOf(v.worldTransforms);
    lists[18] = listOf(workload.rdpTiles);
    lists[19] = listOf(workload.gpuTiles);
    lists[21] = listOf(workload.viewports);
    lists[22] = listOf(v.fogs);
    lists[23] = listOf(v.lights);
    lists[24] = listOf(v.lookAts);
    return lists;
}

void DrawData::updateDrawRanges(const DrawLists& lists) {
    for (uint32_t i = 0; i < drawRangeCount; ++i) {
        // Leaves `uploaded` alone, so the elements between `uploaded` and `count` are the ones
        // still to be sent.
        drawRanges[i].count = lists[i].count;
    }
}

std::vector<BufferUpload>& DrawData::drawDataUploads(const DrawLists& lists,
                                                     const pravik::RenderDeviceCapabilities& caps) {
    const std::vector<RangeUpload>& entries = rangeUploads();
    drawUploadList.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const RangeUpload& entry = entries[i];
        uint32_t usageFlags = entry.usageFlags;
        // With ray tracing the face indices also feed the building of acceleration structures,
        // which needs its own usage flag on the buffer.
        if (entry.range == faceIndexRange && caps.raytracing) {
            usageFlags |= accelerationStructureInput;
        }
        // The count comes from `drawRanges` but the pointer from `lists`, so `updateDrawRanges`
        // must have seen the same lists first; otherwise the count may not fit the data.
        const DrawRange& range = drawRanges[entry.range];
        setUpload(drawUploadList[i], lists[entry.range].data, range.uploaded, range.count, entry.stride, usageFlags,
                  entry.formats, &drawBuffers[entry.range]);
    }
    return drawUploadList;
}

void DrawData::uploadDrawData(pravik::RenderDevice* device, BufferUploader& uploader, const DrawLists& lists) {
    uploader.submit(device, drawDataUploads(lists, device->getCapabilities()));
}

std::vector<BufferUpload>& DrawData::transformUploads(const DrawLists& lists) {
    static const std::vector<RenderFormat> noFormats;
    const uint32_t ranges[2] = {viewProjTransformRange, worldTransformRange};
    // Both transform ranges hold 4x4 float matrices, hence the stride of 64 bytes.
    transformUploadList.resize(2);
    for (size_t i = 0; i < 2; ++i) {
        const uint32_t range = ranges[i];
        setUpload(transformUploadList[i], lists[range].data, drawRanges[range].uploaded, drawRanges[range].count, 64, 0x04,
                  noFormats, &drawBuffers[range]);
    }
    return transformUploadList;
}

void DrawData::ensureOutputBuffers(pravik::RenderDevice* device, uint64_t vertices, uint64_t indices) {
    const bool raytracing = device->getCapabilities().raytracing;
    // Rows follow the order of the `OutputSlot` constants. World positions, the fourth, can also
    // be acceleration structure input; the last slot is sized by indices, the others by vertices.
    const struct {
        uint64_t bytesPerItem;
        uint32_t flags;
    } slots[OutputSlot::count] = {
        {16, 0x205}, {8, 0x205}, {16, 0x205}, {16, 0x204u | (raytracing ? accelerationStructureInput : 0u)},
        {16, 0x204}, {16, 0x204}, {4, 0x206},
    };
    for (uint32_t slot = 0; slot < OutputSlot::count; ++slot) {
        const uint64_t items = slot == OutputSlot::vertexTestIndices ? indices : vertices;
        const uint64_t needed = items * slots[slot].bytesPerItem;
        OutputBuffer& output = outputBuffers[slot];
        // Buffers grow but never shrink. 100 vertices need 1600 bytes in slot 0 and get 2560, so
        // that slot is replaced only beyond 160 vertices. A slot that needs nothing may stay
        // without a buffer.
        if (output.allocatedBytes >= needed && (output.buffer != nullptr || needed == 0)) {
            continue;
        }
        const uint64_t size = roundedGrowth(needed);
        // The assignment releases the old buffer at once, so the GPU must have finished with it by
        // then.
        output.buffer = device->createBuffer({size, pravik::RenderHeapType::DEFAULT, slots[slot].flags, false});
        output.allocatedBytes = size;
        // A new buffer holds nothing: the next compute pass processes every vertex again.
        output.usedBytes = 0;
    }
}

void DrawData::markDrawDataUploaded() {
    // Covers the transform ranges too, so both upload lists must have been taken before this runs;
    // afterwards their offsets already sit at the end of the lists.
    for (DrawRange& range : drawRanges) {
        range.uploaded = range.count;
    }
}

} // namespace Vexo
