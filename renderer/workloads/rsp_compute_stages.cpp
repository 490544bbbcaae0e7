/*
 * Prepares and records the compute passes that turn a workload's recorded vertices into
 * screen-space and world-space outputs. Each class works in two steps: update works out which
 * vertices are new, stores that range in the push constants and binds the buffers, then the record
 * method dispatches over that range. The output buffers' usedBytes in DrawData carry the progress
 * from one update to the next, so each update should be recorded before the next one overwrites
 * the constants. RSPProcess and RSPWorld advance separate outputs, and neither's update depends on
 * the other's.
 */
#include "renderer/workloads/rsp_compute_stages.h"

#include "renderer/common/render_worker.h"
#include "renderer/shaders/shader_library.h"

namespace Vexo {

namespace {

namespace RenderBarrierStage = pravik::RenderBarrierStage;
namespace RenderBufferAccess = pravik::RenderBufferAccess;
using pravik::RenderBuffer;
using pravik::RenderBufferBarrier;
using pravik::RenderBufferStructuredView;
using pravik::RenderDescriptorSet;

// Draw-data ranges the passes read.
namespace Range {
// One numbering serves both the recorded lists and drawBuffers, so these values must follow the
// order DrawData uses. The gaps are ranges that no pass here reads.
constexpr uint32_t positions = 0;
constexpr uint32_t velocities = 1;
constexpr uint32_t textureCoordinates = 2;
constexpr uint32_t textureCoordinateVelocities = 3;
constexpr uint32_t colorsAndNormals = 4;
constexpr uint32_t viewProjIndices = 5;
constexpr uint32_t worldIndices = 6;
constexpr uint32_t fogIndices = 7;
constexpr uint32_t lightIndices = 8;
constexpr uint32_t lightCounts = 9;
constexpr uint32_t lookAtIndices = 10;
constexpr uint32_t vertexModifications = 12;
constexpr uint32_t viewProjTransforms = 16;
constexpr uint32_t worldTransforms = 17;
constexpr uint32_t viewports = 21;
constexpr uint32_t fogs = 22;
constexpr uint32_t lights = 23;
constexpr uint32_t lookAts = 24;
} // namespace Range

// Bytes per element of each output. They serve both as the stride of the bound buffer and to
// convert usedBytes to a vertex count, so a change must match the shader's element and whoever
// sizes the buffers.
constexpr uint32_t positionBytes = 16;
constexpr uint32_t texcoordBytes = 8;
constexpr uint32_t colorBytes = 16;
constexpr uint32_t modificationBytes = 8;
constexpr uint32_t worldBytes = 16; // position, normal and velocity of the world pass
// Must equal the thread count the compute shaders declare per group: with smaller groups in the
// shader, the last items of a dispatch would go unprocessed.
constexpr uint32_t threadsPerGroup = 64;

// The buffer and its n-th typed view, or no view when the draw data made none.
void setTyped(RenderDescriptorSet& set, uint32_t index, const UploadBuffers& buffers, size_t view = 0) {
    set.setBuffer(index, buffers.gpuBuffer.get(), 0, nullptr,
                  view < buffers.views.size() ? buffers.views[view].get() : nullptr);
}

// Binds the buffer as an array of elements of stride bytes. A null buffer is handed on as null,
// which is how an empty state list reaches the set.
void setStructured(RenderDescriptorSet& set, uint32_t index, const RenderBuffer* buffer, uint32_t stride) {
    const RenderBufferStructuredView view{stride, 0};
    set.setBuffer(index, buffer, 0, &view, nullptr);
}

// Rounds up so that a partly filled last group still runs: 1 and 64 threads give 1 group, 65 give
// 2, and 0 gives 0. The last group may hold more threads than items remain, which is why the
// passes also receive the exact count.
uint32_t groupsFor(uint32_t threads) {
    return (threads + threadsPerGroup - 1) / threadsPerGroup;
}

} // namespace

RSPProcess::RSPProcess(pravik::RenderDevice* device)
    : processSet(std::make_unique<RSPProcessDescriptorSet>(device)),
      modifySet(std::make_unique<RSPModifyDescriptorSet>(device)) {}

RSPProcess::~RSPProcess() {
    modifySet.reset();
    processSet.reset();
}

// Uses the screen positions' usedBytes as the mark of how far earlier updates came. With 1600
// bytes used and 164 vertices recorded, start is 1600 / 16 = 100 and 64 vertices are left, one
// thread group. A second call without new vertices yields a count of 0.
void RSPProcess::update(const UpdateArguments& arguments) {
    const DrawLists& lists = *arguments.drawLists;
    DrawData& drawData = *arguments.drawData;
    OutputBuffer& positions = drawData.outputBuffers[OutputSlot::screenPositions];
    OutputBuffer& texcoords = drawData.outputBuffers[OutputSlot::textureCoordinates];
    OutputBuffer& colors = drawData.outputBuffers[OutputSlot::colors];

    // The world index list has one entry per vertex, so its count serves as the number of vertices
    // recorded so far.
    const uint64_t vertices = lists[Range::worldIndices].count;
    const uint64_t start = positions.usedBytes / positionBytes;
    processConstants.vertexStart = uint32_t(start);
    // MENDED: an offset past the vertex count dispatches nothing; the count wrapped to a huge dispatch.
    processConstants.vertexCount = vertices > start ? uint32_t(vertices - start) : 0;
    processConstants.prevFrameWeight = arguments.prevFrameWeight;
    processConstants.curFrameWeight = arguments.curFrameWeight;
    // All three outputs advance by the same number of vertices, because start is derived from the
    // positions alone and has to hold for the other two as well. For 64 vertices they grow by
    // 1024, 512 and 1024 bytes. The cast keeps the product in 64 bits. Only the byte counts change
    // here; the buffers must already have room for the new vertices.
    positions.usedBytes += uint64_t(processConstants.vertexCount) * positionBytes;
    texcoords.usedBytes += uint64_t(processConstants.vertexCount) * texcoordBytes;
    colors.usedBytes += uint64_t(processConstants.vertexCount) * colorBytes;

    // Everything is bound again on each update, so a buffer replaced since the last one is picked
    // up.
    const auto& buffers = drawData.drawBuffers;
    RSPProcessDescriptorSet& p = *processSet;
    RenderDescriptorSet& set = *p.descriptorSet;
    // Typed views carry their own element format, so these bindings need no stride, unlike the
    // structured ones further down.
    setTyped(set, p.srcPos, buffers[Range::positions]);
    setTyped(set, p.srcVel, buffers[Range::velocities]);
    setTyped(set, p.srcTc, buffers[Range::textureCoordinates]);
    setTyped(set, p.srcTcVel, buffers[Range::textureCoordinateVelocities]);
    // One buffer read twice: colours unsigned, normals signed.
    setTyped(set, p.srcCol, buffers[Range::colorsAndNormals], 0);
    setTyped(set, p.srcNorm, buffers[Range::colorsAndNormals], 1);
    setTyped(set, p.srcViewProjIndices, buffers[Range::viewProjIndices]);
    setTyped(set, p.srcWorldIndices, buffers[Range::worldIndices]);
    setTyped(set, p.srcFogIndices, buffers[Range::fogIndices]);
    setTyped(set, p.srcLightIndices, buffers[Range::lightIndices]);
    setTyped(set, p.srcLightCounts, buffers[Range::lightCounts]);
    setTyped(set, p.srcLookAtIndices, buffers[Range::lookAtIndices]);
    // A state list the frame left empty has no buffer yet and stays unbound: no vertex
    // indexes into it.
    auto state = [&](uint32_t range) { return buffers[range].gpuBuffer.get(); };
    // These strides are the element sizes of the RSP state and matrix lists; each must match both
    // the recorded structure and the shader's, or every element after the first is read from the
    // wrong place.
    setStructured(set, p.rspViewportVector, state(Range::viewports), 24);
    setStructured(set, p.rspFogVector, state(Range::fogs), 8);
    setStructured(set, p.rspLightVector, state(Range::lights), 48);
    setStructured(set, p.rspLookAtVector, state(Range::lookAts), 24);
    setStructured(set, p.viewProjTransforms, state(Range::viewProjTransforms), 64);
    setStructured(set, p.worldTransforms, state(Range::worldTransforms), 64);
    // The outputs are bound whole, not from the first new vertex, so vertexStart in the push
    // constants is what separates the new range from vertices already processed.
    setStructured(set, p.dstPos, positions.buffer.get(), positionBytes);
    setStructured(set, p.dstTc, texcoords.buffer.get(), texcoordBytes);
    setStructured(set, p.dstCol, colors.buffer.get(), colorBytes);

    // The list holds two 32-bit words per modification.
    modifyConstants.modifyCount = uint32_t(lists[Range::vertexModifications].count * 4 / modificationBytes);
    // Unlike the vertices, modifications are not taken as a range past an offset: the count covers
    // the whole list on each update. A list of 6 words gives 6 * 4 / 8 = 3 modifications.
    RSPModifyDescriptorSet& m = *modifySet;
    setTyped(*m.descriptorSet, m.srcModifyPos, buffers[Range::vertexModifications]);
    // This is the same buffer the process pass writes as dstPos, which ties the two passes to a
    // fixed order in recordPasses.
    setStructured(*m.descriptorSet, m.screenPos, positions.buffer.get(), positionBytes);
}

// Must follow update with the same drawData: the barriers name the buffers found in drawData now,
// while the dispatches use those that update bound into the sets. If an output buffer were
// replaced in between, the barriers would cover a different buffer from the one written.
void RSPProcess::recordPasses(RenderWorker* worker, const ShaderLibrary& library, const DrawData& drawData) {
    pravik::RenderCommandList& list = *worker->commandList;
    const RenderBuffer* positions = drawData.outputBuffers[OutputSlot::screenPositions].buffer.get();
    const RenderBuffer* texcoords = drawData.outputBuffers[OutputSlot::textureCoordinates].buffer.get();
    const RenderBuffer* colors = drawData.outputBuffers[OutputSlot::colors].buffer.get();

    // With no new vertices the whole block is skipped, barriers included, and the outputs stay in
    // the state the last pass left them in.
    if (processConstants.vertexCount > 0) {
        const RenderBufferBarrier writable[] = {{positions, RenderBufferAccess::WRITE},
                                                {texcoords, RenderBufferAccess::WRITE},
                                                {colors, RenderBufferAccess::WRITE}};
        list.barriers(RenderBarrierStage::COMPUTE, writable, 3, nullptr, 0);
        list.setPipeline(library.rspProcess.pipeline.get());
        list.setComputePipelineLayout(library.rspProcess.pipelineLayout.get());
        list.setComputePushConstants(0, &processConstants, 0, sizeof(processConstants));
        list.setComputeDescriptorSet(processSet->descriptorSet.get(), 0);
        list.dispatch(groupsFor(processConstants.vertexCount), 1, 1);
        // Hands the results to the draws: the graphics stage may read the three buffers only once
        // the compute writes are finished.
        const RenderBufferBarrier readable[] = {{positions, RenderBufferAccess::READ},
                                                {texcoords, RenderBufferAccess::READ},
                                                {colors, RenderBufferAccess::READ}};
        list.barriers(RenderBarrierStage::GRAPHICS, readable, 3, nullptr, 0);
    }

    // Checked apart from the vertex count, so modifications still run when no vertices were added.
    // This pass has to come second, since the process pass writes the same positions and could
    // overwrite the modified ones.
    if (modifyConstants.modifyCount > 0) {
        // The block above leaves the positions readable by the graphics stage, so they are made
        // writable for compute again; this also orders the modifications after the process pass's
        // writes.
        const RenderBufferBarrier writable{positions, RenderBufferAccess::WRITE};
        list.barriers(RenderBarrierStage::COMPUTE, &writable, 1, nullptr, 0);
        list.setPipeline(library.rspModify.pipeline.get());
        list.setComputePipelineLayout(library.rspModify.pipelineLayout.get());
        list.setComputePushConstants(0, &modifyConstants, 0, sizeof(modifyConstants));
        list.setComputeDescriptorSet(modifySet->descriptorSet.get(), 0);
        list.dispatch(groupsFor(modifyConstants.modifyCount), 1, 1);
        // Only the positions need to go back to a readable state, as this pass leaves texture
        // coordinates and colours alone.
        const RenderBufferBarrier readable{positions, RenderBufferAccess::READ};
        list.barriers(RenderBarrierStage::GRAPHICS, &readable, 1, nullptr, 0);
    }
}

RSPWorld::RSPWorld(pravik::RenderDevice* device) : worldSet(std::make_unique<RSPWorldDescriptorSet>(device)) {}

// A set still in use by a submitted command list must not be destroyed, so the GPU has to be done
// with the pass before the object goes.
RSPWorld::~RSPWorld() {
    worldSet.reset();
}

// Follows the scheme of RSPProcess::update, but measures progress by the world positions' own
// usedBytes. With 3200 bytes used and 250 vertices recorded, start is 200, the count is 50 and
// each output ends at 4000 bytes.
void RSPWorld::update(const Inputs& inputs) {
    const DrawLists& lists = *inputs.drawLists;
    DrawData& drawData = *inputs.drawData;
    OutputBuffer& positions = drawData.outputBuffers[OutputSlot::worldPositions];
    OutputBuffer& normals = drawData.outputBuffers[OutputSlot::worldNormals];
    OutputBuffer& velocities = drawData.outputBuffers[OutputSlot::worldVelocities];

    const uint64_t vertices = lists[Range::worldIndices].count;
    const uint64_t start = positions.usedBytes / worldBytes;
    worldConstants.vertexStart = uint32_t(start);
    // Clamped at zero because the subtraction is unsigned: 10 vertices against a start of 12 would
    // otherwise come out as 4294967294 after the cast.
    worldConstants.vertexCount = vertices > start ? uint32_t(vertices - start) : 0;
    worldConstants.prevFrameWeight = inputs.prevFrameWeight;
    worldConstants.curFrameWeight = inputs.curFrameWeight;
    // One loop is enough because the three world outputs share a stride; an output with a
    // different element size would need its own step, as in RSPProcess::update.
    for (OutputBuffer* output : {&positions, &normals, &velocities}) {
        output->usedBytes += uint64_t(worldConstants.vertexCount) * worldBytes;
    }

    const auto& buffers = drawData.drawBuffers;
    RSPWorldDescriptorSet& w = *worldSet;
    RenderDescriptorSet& set = *w.descriptorSet;
    setTyped(set, w.srcPos, buffers[Range::positions]);
    setTyped(set, w.srcVel, buffers[Range::velocities]);
    setTyped(set, w.srcNorm, buffers[Range::colorsAndNormals], 1); // the signed view
    setTyped(set, w.srcIndices, buffers[Range::worldIndices]);
    // The current world matrices come from the numbered draw ranges, while the inverse and
    // previous ones have buffers of their own in DrawData. All three use the same 64-byte stride.
    setStructured(set, w.worldMats, buffers[Range::worldTransforms].gpuBuffer.get(), 64);
    setStructured(set, w.invTWorldMats, drawData.inverseWorldBuffers.gpuBuffer.get(), 64);
    setStructured(set, w.prevWorldMats, drawData.previousWorldBuffers.gpuBuffer.get(), 64);
    setStructured(set, w.dstPos, positions.buffer.get(), worldBytes);
    setStructured(set, w.dstNorm, normals.buffer.get(), worldBytes);
    setStructured(set, w.dstVel, velocities.buffer.get(), worldBytes);
}

// Needs the drawData last given to update, for the same reason as RSPProcess::recordPasses. The
// early return leaves the command list untouched.
void RSPWorld::recordPass(RenderWorker* worker, const ShaderLibrary& library, const DrawData& drawData) {
    if (worldConstants.vertexCount == 0) {
        return;
    }
    pravik::RenderCommandList& list = *worker->commandList;
    const RenderBuffer* positions = drawData.outputBuffers[OutputSlot::worldPositions].buffer.get();
    const RenderBuffer* normals = drawData.outputBuffers[OutputSlot::worldNormals].buffer.get();
    const RenderBuffer* velocities = drawData.outputBuffers[OutputSlot::worldVelocities].buffer.get();
    const RenderBufferBarrier writable[] = {{positions, RenderBufferAccess::WRITE},
                                            {normals, RenderBufferAccess::WRITE},
                                            {velocities, RenderBufferAccess::WRITE}};
    list.barriers(RenderBarrierStage::COMPUTE, writable, 3, nullptr, 0);
    list.setPipeline(library.rspWorld.pipeline.get());
    list.setComputePipelineLayout(library.rspWorld.pipelineLayout.get());
    list.setComputePushConstants(0, &worldConstants, 0, sizeof(worldConstants));
    list.setComputeDescriptorSet(worldSet->descriptorSet.get(), 0);
    list.dispatch(groupsFor(worldConstants.vertexCount), 1, 1);
    // Unlike the screen-space outputs, these become readable for the compute stage, so the barrier
    // serves later compute passes; a graphics pass reading them would need a barrier of its own.
    const RenderBufferBarrier readable[] = {{positions, RenderBufferAccess::READ},
                                            {normals, RenderBufferAccess::READ},
                                            {velocities, RenderBufferAccess::READ}};
    list.barriers(RenderBarrierStage::COMPUTE, readable, 3, nullptr, 0);
}

} // namespace Vexo
