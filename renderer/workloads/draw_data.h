#pragma once
// A workload's draw data as the GPU sees it: the 29 draw-data ranges, their incremental
// upload through a buffer uploader, and the compute passes' output buffers.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfxapi/render_interface.h"
#include "renderer/workloads/buffer_uploader.h"

namespace Vexo {

struct Workload;

constexpr uint32_t drawRangeCount = 29;

/// What the GPU copy of one list already holds, and the list's length at the last update.
struct DrawRange {
    uint64_t uploaded = 0;
    uint64_t count = 0;
};

/// One list as the upload sees it: its elements (in units of the upload's stride).
struct DrawList {
    const void* data = nullptr;
    uint64_t count = 0;
};
using DrawLists = std::array<DrawList, drawRangeCount>;

/// The lists of a workload that have an upload range, by range number (in units of
/// the upload's stride). Ranges 14 and 20 (the interpreter's own records, never
/// uploaded) and 25 to 28 stay empty.
DrawLists drawListsOf(const Workload& workload);

struct OutputBuffer {
    std::unique_ptr<pravik::RenderBuffer> buffer;
    uint64_t allocatedBytes = 0;
    uint64_t usedBytes = 0;
};

namespace OutputSlot {
constexpr uint32_t screenPositions = 0;
constexpr uint32_t textureCoordinates = 1;
constexpr uint32_t colors = 2;
constexpr uint32_t worldPositions = 3;
constexpr uint32_t worldNormals = 4;
constexpr uint32_t worldVelocities = 5;
constexpr uint32_t vertexTestIndices = 6;
constexpr uint32_t count = 7;
} // namespace OutputSlot

struct DrawData {
    std::array<DrawRange, drawRangeCount> drawRanges{};
    std::array<UploadBuffers, drawRangeCount> drawBuffers; // persist and grow
    std::array<OutputBuffer, OutputSlot::count> outputBuffers;
    // The world matrices at an in-between frame's start and the inverse transposes of
    // those at its end (the end's go into the world-transform range's buffer), for the
    // world-space vertex pass.
    UploadBuffers previousWorldBuffers;
    UploadBuffers inverseWorldBuffers;

    /// Forgets the ranges of the previous frame; the buffers stay.
    void resetRanges() { drawRanges = {}; }
    /// Before the vertex pass: its three outputs hold nothing, so every vertex is processed again.
    void clearProcessOutputUse() { clearOutputUse(OutputSlot::screenPositions, OutputSlot::worldPositions); }
    /// Before the world-space pass: likewise for its three outputs.
    void clearWorldOutputUse() { clearOutputUse(OutputSlot::worldPositions, OutputSlot::vertexTestIndices); }
    void updateDrawRanges(const DrawLists& lists);
    /// The upload list of every range the interpreter's first uploader sends. The list is
    /// this record's own, rewritten by the next call.
    std::vector<BufferUpload>& drawDataUploads(const DrawLists& lists, const pravik::RenderDeviceCapabilities& caps);
    void uploadDrawData(pravik::RenderDevice* device, BufferUploader& uploader, const DrawLists& lists);
    /// The view-projection and world transforms, for the interpreter's second uploader; a
    /// list of this record's own too.
    std::vector<BufferUpload>& transformUploads(const DrawLists& lists);
    void ensureOutputBuffers(pravik::RenderDevice* device, uint64_t vertices, uint64_t indices);
    void markDrawDataUploaded();

private:
    // The last upload lists handed out, kept for their storage.
    std::vector<BufferUpload> drawUploadList;
    std::vector<BufferUpload> transformUploadList;

    void clearOutputUse(uint32_t first, uint32_t end) {
        for (uint32_t slot = first; slot < end; ++slot) {
            outputBuffers[slot].usedBytes = 0;
        }
    }
};

} // namespace Vexo
