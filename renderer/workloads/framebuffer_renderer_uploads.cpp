// The workload's data on its way to the GPU: the vertex and index buffers the scenes draw
// from, the per-workload uploads, the vertex test's descriptors, and the copies, barriers
// and RSP compute passes recorded before the scenes are replayed.
#include <algorithm>

#include "renderer/common/render_worker.h"
#include "renderer/workloads/draw_data.h"
#include "renderer/workloads/framebuffer_renderer.h"
#include "renderer/workloads/framebuffer_renderer_shared.h"
#include "renderer/workloads/rsp_compute_stages.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

using pravik::RenderTextureLayout;

} // namespace

// Rebuilds the vertex and index views from the buffers that the draw data holds now. The views
// keep raw pointers, so this has to run again whenever one of those buffers is replaced;
// uploadWorkloadData repeats it for that reason.
void FramebufferRenderer::bindWorkloadBuffers(const Workload& workload) {
    // Group 1: the vertex pass's outputs; index view 1: the face indices; index view 2:
    // the vertex-test output. Group 2 (the rectangle streams) is filled once they are
    // uploaded.
    const DrawData& drawData = workload.drawData;
    const uint64_t vertexCount = workload.vertexLists.vertexCount();
    const uint32_t strides[3] = {16, 8, 16};
    const uint32_t outputs[3] = {OutputSlot::screenPositions, OutputSlot::textureCoordinates, OutputSlot::colors};
    for (uint32_t i = 0; i < 3; ++i) {
        const OutputBuffer& output = drawData.outputBuffers[outputs[i]];
        // The strides give 16000, 8000 and 16000 bytes for 1000 vertices. Each size is cut to what
        // the output buffer has allocated, so that a view does not reach past the end of its
        // buffer.
        const uint64_t bytes = std::min<uint64_t>(vertexCount * strides[i], output.allocatedBytes);
        vertexGroup1[i] = {{output.buffer.get(), 0}, static_cast<uint32_t>(bytes)};
    }
    const uint64_t faceBytes = uint64_t(workload.vertexLists.faceIndices.size()) * 4;
    indexView1 = {{drawData.drawBuffers[FaceIndexRange].gpuBuffer.get(), 0},
                  static_cast<uint32_t>(std::min<uint64_t>(faceBytes, drawData.drawBuffers[FaceIndexRange].capacity)),
                  pravik::RenderFormat::R32_UINT};
    const OutputBuffer& testOutput = drawData.outputBuffers[OutputSlot::vertexTestIndices];
    // Unlike the face indices above, this view spans the whole allocation, with no count from the
    // workload to limit it.
    indexView2 = {{testOutput.buffer.get(), 0}, static_cast<uint32_t>(testOutput.allocatedBytes),
                  pravik::RenderFormat::R32_UINT};
}

// Lists the workload's CPU arrays for the uploader, then refreshes everything that points at GPU
// buffers. The upload entries hold pointers into the vectors and members rather than copies, so
// leave that data unchanged until finishUploads has waited.
void FramebufferRenderer::uploadWorkloadData(RenderWorker* worker, Workload& workload) {
    (void)worker;
    std::vector<BufferUpload>& uploads = workloadUploads;
    uploads.clear();
    uploads.push_back({renderIndicesList.data(), 0, renderIndicesList.size(), sizeof(RenderIndices),
                       pravik::RenderBufferFlag::STORAGE, {}, &renderIndicesBuffers});
    uploads.push_back({&frameParams, 0, 1, sizeof(FrameParams), pravik::RenderBufferFlag::CONSTANT, {},
                       &frameParamsBuffers});
    // The rectangle and raw-triangle vertices have no upload range of their own: they go
    // up here, beside the records that index them.
    uploads.push_back({workload.rawTrianglePositions.data(), 0, workload.rawTrianglePositions.size(), 16,
                       pravik::RenderBufferFlag::VERTEX, {}, &rectanglePositionBuffers});
    uploads.push_back({workload.rawTriangleTexcoords.data(), 0, workload.rawTriangleTexcoords.size(), 8,
                       pravik::RenderBufferFlag::VERTEX, {}, &rectangleTexcoordBuffers});
    uploads.push_back({workload.rawTriangleColors.data(), 0, workload.rawTriangleColors.size(), 16,
                       pravik::RenderBufferFlag::VERTEX, {}, &rectangleColorBuffers});
    uploader->submit(device, uploads);
    // MENDED: the workload's buffers are bound again: they may have been replaced since the scenes were recorded.
    bindWorkloadBuffers(workload);
    // These holders were passed to submit by address and their buffers can change there, so the
    // raw pointers are read only after that call.
    const UploadBuffers* streams[3] = {&rectanglePositionBuffers, &rectangleTexcoordBuffers, &rectangleColorBuffers};
    const uint64_t counts[3] = {workload.rawTrianglePositions.size(), workload.rawTriangleTexcoords.size(),
                                workload.rawTriangleColors.size()};
    const uint32_t strides[3] = {16, 8, 16};
    for (uint32_t i = 0; i < 3; ++i) {
        // The sizes come from the vertex counts, not from the buffers' capacity: 6 raw vertices
        // give views of 96, 48 and 96 bytes, and an empty stream gives a view of size 0.
        vertexGroup2[i] = {{streams[i]->gpuBuffer.get(), 0}, static_cast<uint32_t>(counts[i] * strides[i])};
    }
    updateTextureDescriptors(workload.drawData);
    updateVertexTestDescriptors(workload.drawData);
}

// Points the vertex test's set at the current screen positions, source face indices and output
// indices. The set is created on the first call that has a device and is then rebound for each
// workload, because the buffers behind it can be replaced.
void FramebufferRenderer::updateVertexTestDescriptors(const DrawData& drawData) {
    if (device == nullptr) {
        return;
    }
    if (vertexTestSet == nullptr) {
        vertexTestSet = std::make_unique<RSPVertexTestZDescriptorSet>(device);
    }
    pravik::RenderDescriptorSet& set = *vertexTestSet->descriptorSet;
    const auto bind = [&](uint32_t index, const pravik::RenderBuffer* buffer, uint64_t bytes, uint32_t stride) {
        // A missing or empty buffer is skipped, which leaves that binding of the set untouched.
        if (buffer == nullptr || bytes == 0) {
            return;
        }
        const pravik::RenderBufferStructuredView view{stride, 0};
        set.setBuffer(index, buffer, bytes, &view, nullptr);
    };
    const OutputBuffer& screen = drawData.outputBuffers[OutputSlot::screenPositions];
    bind(vertexTestSet->screenPos, screen.buffer.get(), screen.allocatedBytes, 16);
    const UploadBuffers& faces = drawData.drawBuffers[FaceIndexRange];
    // The range counts indices of 4 bytes, so 300 indices bind 1200 bytes, or the buffer's
    // capacity if that is smaller.
    bind(vertexTestSet->srcFaceIndices, faces.gpuBuffer.get(),
         std::min<uint64_t>(drawData.drawRanges[FaceIndexRange].count * 4, faces.capacity), 4);
    const OutputBuffer& output = drawData.outputBuffers[OutputSlot::vertexTestIndices];
    bind(vertexTestSet->dstFaceIndices, output.buffer.get(), output.allocatedBytes, 4);
}

// Records, in this order, the first layouts of the placeholder textures, the buffer copies, the
// RSP passes and the tile copy barriers. The order carries the dependencies: the passes read
// buffers that the copies fill.
void FramebufferRenderer::recordUploadsAndCompute(RenderWorker* worker, const std::vector<BufferUploader*>& uploaders,
                                                  RSPProcess* rspProcess, RSPWorld* rspWorld, DrawData& drawData) {
    pravik::RenderCommandList* list = worker->commandList.get();
    const auto barrier = [list](const pravik::RenderTexture* texture, RenderTextureLayout layout) {
        const pravik::RenderTextureBarrier entry{texture, layout};
        list->barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, &entry, 1);
    };
    // Each placeholder texture is moved to its read layout once. The flag is set when the barrier
    // is recorded, not when it runs, so the list has to be executed for the flag to be true.
    if (!dummyColorReady && dummyColorTexture != nullptr) {
        barrier(dummyColorTexture.get(), RenderTextureLayout::SHADER_READ);
        dummyColorReady = true;
    }
    if (!dummyDepthReady && dummyDepthTexture != nullptr) {
        barrier(dummyDepthTexture.get(), RenderTextureLayout::DEPTH_READ);
        dummyDepthReady = true;
    }
    if (!blankReady && blankTexture != nullptr) {
        barrier(blankTexture.get(), RenderTextureLayout::SHADER_READ);
        blankReady = true;
    }

    // Barriers are grouped around the copies: all uploaders prepare their buffers first, then all
    // copies are recorded, so the copies are not separated by state changes.
    for (BufferUploader* given : uploaders) {
        given->recordBarriersBeforeCopy(list);
    }
    uploader->recordBarriersBeforeCopy(list);
    for (BufferUploader* given : uploaders) {
        given->recordCopies(list);
    }
    uploader->recordCopies(list);
    for (BufferUploader* given : uploaders) {
        given->recordBarriersAfterCopy(list);
    }

    // The given uploaders' barriers after their copies are already recorded, so the passes see the
    // finished data. Either pass is left out when its processor or the shader library is absent.
    if (rspProcess != nullptr && shaderLibrary != nullptr) {
        rspProcess->recordPasses(worker, *shaderLibrary, drawData);
    }
    if (rspWorld != nullptr && shaderLibrary != nullptr) {
        rspWorld->recordPass(worker, *shaderLibrary, drawData);
    }

    uploader->recordBarriersAfterCopy(list);
    // Remembered for finishUploads, so these uploaders must stay alive until it has run.
    lastUploaders = uploaders;
    // The tile copies change layout in one batched call, and an empty list records no barrier at
    // all.
    if (!tileCopyBarriers.empty()) {
        std::vector<pravik::RenderTextureBarrier> barriers;
        barriers.reserve(tileCopyBarriers.size());
        for (const TextureBarrierEntry& entry : tileCopyBarriers) {
            barriers.push_back({entry.texture, entry.layout});
        }
        list->barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, barriers.data(),
                       static_cast<uint32_t>(barriers.size()));
    }
}

// Blocks until this renderer's uploader and those given to the latest recordUploadsAndCompute are
// done. The remembered list is not emptied here, so a second call waits on the same uploaders
// again.
void FramebufferRenderer::finishUploads() {
    uploader->wait();
    for (BufferUploader* given : lastUploaders) {
        given->wait();
    }
}

} // namespace Vexo
