// Framebuffer operations on the GPU: preparation makes the tile-copy textures and the
// render targets a list needs; recording writes the list's work into a worker's
// command list in a fixed order (direct work, then tile-copy draws, then
// reinterpretations) with a fixed number of barrier calls, whatever the list's length.
#include <cmath>
#include <cstring>
#include <set>

#include "renderer/common/render_worker.h"
#include "renderer/shaders/framebuffer_shader_blocks.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/shaders/shader_push_blocks.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/common/texture_description.h"

namespace Vexo {

namespace {

// Usage is the last part of a RenderTargetKey. The colour and the depth target of one framebuffer
// share address, width and siz in their keys, so this value alone tells them apart.
constexpr uint32_t ColorUsage = RenderTarget::UsageColor;
constexpr uint32_t DepthUsage = RenderTarget::UsageDepth;
// Compared with a framebuffer's lastTargetType. When it matches, the newest pixels are in the
// depth target, and recordTileCopy moves them into the colour target before it copies.
constexpr uint32_t LastTargetDepth = 2;
// Drawn to as a render target, written by the reinterpretation as a storage image.
constexpr uint32_t TileCopyTextureFlags = pravik::RenderTextureFlag::RENDER_TARGET |
                                          pravik::RenderTextureFlag::STORAGE |
                                          pravik::RenderTextureFlag::UNORDERED_ACCESS;

// One deferred draw from a resolved colour target into a tile-copy texture. The pointers are
// borrowed: the TileCopy owns the texture and framebuffer, and the source target owns the
// descriptor set, so both must outlive the recording.
struct TileCopyDraw {
    pravik::RenderTexture* source = nullptr;
    pravik::RenderTexture* texture = nullptr;
    pravik::RenderFramebuffer* framebuffer = nullptr;
    pravik::RenderDescriptorSet* descriptorSet = nullptr;
    // uvScroll holds the top left corner in the source, in scaled pixels. uvScale holds the
    // clipped size, which drawTileCopies also uses for the viewport and the scissor.
    TextureCopyCB push;
};

// One deferred compute pass that reads a tile copy and writes another. Its descriptor set belongs
// to reinterpretDescriptorSets and must not be rewritten while this dispatch is still waiting to
// execute.
struct ReinterpretDispatch {
    pravik::RenderTexture* source = nullptr;
    pravik::RenderTexture* destination = nullptr;
    FbReinterpretCB push;
    pravik::RenderDescriptorSet* descriptorSet = nullptr;
};

// Scratch of the thread that records; it keeps its capacity.
struct RecordingScratch {
    std::vector<TileCopyDraw> draws;
    // A set, because several tile copies can read the same target, and its resolved texture should
    // appear only once in the barrier batch.
    std::set<RenderTarget*> sourceTargets;
    std::vector<ReinterpretDispatch> dispatches;
    // Textures no list has used yet. They are collected while the operations are walked and
    // discarded together before the first draw or dispatch.
    std::vector<pravik::RenderTexture*> newTextures;
    std::vector<pravik::RenderTextureBarrier> barriers;

    // The barriers list is left out because each function that fills it clears it first.
    void clear() {
        draws.clear();
        sourceTargets.clear();
        dispatches.clear();
        newTextures.clear();
    }
};

// One per thread, so workers recording at the same time don't mix their lists. The raw pointers
// inside mean something only during one recordOperations call, which clears them at its start.
thread_local RecordingScratch recordingScratch;

// Rounds to the nearest whole pixel, with halves away from zero, then clamps to
// low..MaxTileCopySize. With low = 1, an extent of 0.3 rounds to 0 and comes back as 1, so a
// texture never gets a zero size. With low = 0, a negative position becomes 0.
uint32_t scaledExtent(double value, uint32_t low) {
    const long rounded = std::lround(value);
    return static_cast<uint32_t>(std::clamp<long>(rounded, low, MaxTileCopySize));
}

// Issues the whole batch in one call, with no buffer barriers. An empty batch issues nothing.
void barrier(pravik::RenderCommandList* list, uint32_t stages, const std::vector<pravik::RenderTextureBarrier>& bars) {
    if (!bars.empty()) {
        list->barriers(stages, nullptr, 0, bars.data(), static_cast<uint32_t>(bars.size()));
    }
}

// The textures made for this list: their contents are undefined until drawn or dispatched into.
void discardNewTextures(pravik::RenderCommandList* list) {
    if (recordingScratch.newTextures.empty()) {
        return;
    }
    std::vector<pravik::RenderTextureBarrier>& barriers = recordingScratch.barriers;
    barriers.clear();
    for (pravik::RenderTexture* texture : recordingScratch.newTextures) {
        barriers.push_back({texture, pravik::RenderTextureLayout::COLOR_WRITE});
    }
    // The layout change comes before the discards because a render-target texture has to be in a
    // writable layout when it is discarded. Reinterpretation destinations pass through here too
    // and move on to GENERAL later.
    barrier(list, pravik::RenderBarrierStage::GRAPHICS, barriers);
    for (pravik::RenderTexture* texture : recordingScratch.newTextures) {
        list->discardTexture(texture);
    }
}

// Runs after all operations have been walked, so clears, snapshot fills and resolves of the source
// targets are already in the command list. One batch of barriers before the draws and one after
// them serve every copy.
void drawTileCopies(pravik::RenderCommandList* list, const ShaderLibrary* shaderLibrary) {
    if (recordingScratch.draws.empty()) {
        return;
    }
    std::vector<pravik::RenderTextureBarrier>& barriers = recordingScratch.barriers;
    barriers.clear();
    for (const TileCopyDraw& draw : recordingScratch.draws) {
        barriers.push_back({draw.texture, pravik::RenderTextureLayout::COLOR_WRITE});
    }
    // The draws sample the resolved textures, so these have to be readable before the first draw.
    // They share the batch with the destinations to keep it to a single call.
    for (RenderTarget* target : recordingScratch.sourceTargets) {
        barriers.push_back({target->getResolvedTexture(), pravik::RenderTextureLayout::SHADER_READ});
    }
    barrier(list, pravik::RenderBarrierStage::GRAPHICS, barriers);
    list->setPipeline(shaderLibrary->textureCopy.pipeline.get());
    list->setGraphicsPipelineLayout(shaderLibrary->textureCopy.pipelineLayout.get());
    pravik::RenderDescriptorSet* boundSet = nullptr;
    for (const TileCopyDraw& draw : recordingScratch.draws) {
        list->setFramebuffer(draw.framebuffer);
        pravik::RenderViewport viewport;
        // The viewport covers the clipped copy size, not the texture, which may be larger because
        // of alignment or an earlier, bigger copy. Texels outside that area are not drawn.
        viewport.width = draw.push.uvScale[0];
        viewport.height = draw.push.uvScale[1];
        viewport.minDepth = 0.0f;
        viewport.maxDepth = 1.0f;
        list->setViewports(&viewport, 1);
        pravik::RenderRect scissor;
        scissor.right = static_cast<int32_t>(std::lround(draw.push.uvScale[0]));
        scissor.bottom = static_cast<int32_t>(std::lround(draw.push.uvScale[1]));
        list->setScissors(&scissor, 1);
        // Consecutive copies from the same target share its descriptor set, so it is bound again
        // only when the target changes.
        if (draw.descriptorSet != boundSet) {
            list->setGraphicsDescriptorSet(draw.descriptorSet, 0);
            boundSet = draw.descriptorSet;
        }
        list->setGraphicsPushConstants(0, &draw.push, 0, sizeof(draw.push));
        // A single triangle with no vertex buffer set here. The viewport and scissor limit it to
        // the copy's area.
        list->drawInstanced(3, 1, 0, 0);
    }
    // Leaves every copy readable by graphics and by compute, since the reinterpretations recorded
    // next sample these textures in a compute shader.
    barriers.clear();
    for (const TileCopyDraw& draw : recordingScratch.draws) {
        barriers.push_back({draw.texture, pravik::RenderTextureLayout::SHADER_READ});
    }
    barrier(list, pravik::RenderBarrierStage::GRAPHICS | pravik::RenderBarrierStage::COMPUTE, barriers);
}

// Has to follow drawTileCopies, because its inputs are bound as SHADER_READ, the layout the copies
// are left in there.
void dispatchReinterpretations(pravik::RenderCommandList* list, const ShaderLibrary* shaderLibrary) {
    if (recordingScratch.dispatches.empty()) {
        return;
    }
    std::vector<pravik::RenderTextureBarrier>& barriers = recordingScratch.barriers;
    barriers.clear();
    for (const ReinterpretDispatch& dispatch : recordingScratch.dispatches) {
        // Storage writes need the GENERAL layout, the same one recordReinterpret names when it
        // binds gOutput.
        barriers.push_back({dispatch.destination, pravik::RenderTextureLayout::GENERAL});
    }
    barrier(list, pravik::RenderBarrierStage::COMPUTE, barriers);
    list->setPipeline(shaderLibrary->fbReinterpret.pipeline.get());
    list->setComputePipelineLayout(shaderLibrary->fbReinterpret.pipelineLayout.get());
    for (const ReinterpretDispatch& dispatch : recordingScratch.dispatches) {
        list->setComputeDescriptorSet(dispatch.descriptorSet, 0);
        list->setComputePushConstants(0, &dispatch.push, 0, sizeof(dispatch.push));
        // Rounds up to whole groups of 8 by 8 texels so the right and bottom edges are covered. A
        // 100 by 30 destination takes (107 / 8) = 13 by (37 / 8) = 4 groups.
        list->dispatch((dispatch.push.resolution[0] + 7) / 8, (dispatch.push.resolution[1] + 7) / 8, 1);
    }
    barriers.clear();
    for (const ReinterpretDispatch& dispatch : recordingScratch.dispatches) {
        barriers.push_back({dispatch.destination, pravik::RenderTextureLayout::SHADER_READ});
    }
    barrier(list, pravik::RenderBarrierStage::GRAPHICS | pravik::RenderBarrierStage::COMPUTE, barriers);
}

} // namespace

// Makes sure the copy has a texture at least as large as its current width and height, which the
// caller must set first. A texture that is big enough is kept: one 64 wide still serves a copy of
// 40, while a copy of 80 replaces it.
void FramebufferManager::prepareTexture(RenderWorker* worker, TileCopy& copy, bool usesHDR) {
    if (copy.textureWidth < copy.width || copy.textureHeight < copy.height) {
        // The framebuffer refers to the texture as its attachment, so it goes first. Its absence
        // also tells prepareTileCopy to build a new one.
        copy.framebuffer.reset();
        copy.texture.reset();
    }
    if (copy.texture != nullptr) {
        return;
    }
    // The aligned size is stored because the next call compares against it. It leaves room for
    // slightly larger copies without a new texture.
    copy.textureWidth = alignTileCopySize(copy.width);
    copy.textureHeight = alignTileCopySize(copy.height);
    copy.texture = worker->device->createTexture(texture2DDescription(
        copy.textureWidth, copy.textureHeight, RenderTarget::colorBufferFormat(usesHDR), TileCopyTextureFlags));
    copy.texture->setName("Tile Copy");
    // Tells the recording step that the contents are undefined. That step puts the texture on the
    // discard list once and clears the flag.
    copy.textureNew = 1;
}

// Sets up everything recordTileCopy relies on: the scaled rectangle, the destination texture with
// its framebuffer, and source targets grown to the current scale. It records no drawing; the flags
// it leaves in the TileCopy tell the recording step what to initialise.
void FramebufferManager::prepareTileCopy(RenderWorker* worker, const FramebufferOperation& operation,
                                         std::array<float, 2> scale, RenderTargetManager& renderTargetManager,
                                         std::vector<RenderTarget*>& resizedTargets) {
    // Creates the entry on first use and otherwise reuses the one under this id along with its
    // texture, so the per-copy fields below are written afresh each time.
    TileCopy& copy = tileCopies[operation.id];
    copy.id = operation.id;
    Framebuffer* framebuffer = find(operation.framebufferAddress);
    if (framebuffer == nullptr) {
        // Without a source framebuffer, recordTileCopy leaves this id alone. Any texture from an
        // earlier use stays in place.
        copy.skip = 1;
        return;
    }
    const FramebufferTile& tile = operation.tile;
    copy.address = operation.framebufferAddress;
    // The tile's edges are unscaled, so at scale 2 a tile from 10 to 42 gives a width of 64 and a
    // left of 20. Extents are at least 1, while positions may be 0.
    copy.width = scaledExtent(static_cast<double>(tile.right - tile.left) * scale[0], 1);
    copy.height = scaledExtent(static_cast<double>(tile.bottom - tile.top) * scale[1], 1);
    copy.left = scaledExtent(static_cast<double>(tile.left) * scale[0], 0);
    copy.top = scaledExtent(static_cast<double>(tile.top) * scale[1], 0);
    // Neutral values for a plain copy: scale 1, no shift and a full mask leave texel coordinates
    // unchanged. A reinterpretation sets its own on its destination.
    copy.ulScaleS = 1;
    copy.ulScaleT = 1;
    copy.texelShift[0] = copy.texelShift[1] = 0;
    copy.texelMask[0] = copy.texelMask[1] = 0xFFFFFFFFu;
    copy.ditherOffset[0] = copy.left;
    copy.ditherOffset[1] = copy.top;
    copy.ditherPattern = tile.ditherPattern;
    copy.sampleScale = 1.0f;
    copy.colorTargetNew = 0;
    copy.depthTargetNew = 0;
    copy.skip = 0;

    prepareTexture(worker, copy, renderTargetManager.usesHighPrecision());
    // Null on first use or after prepareTexture replaced the texture. Otherwise the existing
    // framebuffer still matches its attachment.
    if (copy.framebuffer == nullptr) {
        // The description holds a pointer to this local pointer, so it has to stay in scope until
        // createFramebuffer returns.
        const pravik::RenderTexture* attachment = copy.texture.get();
        pravik::RenderFramebufferDesc desc;
        desc.colorAttachments = &attachment;
        desc.colorAttachmentsCount = 1;
        copy.framebuffer = worker->device->createFramebuffer(desc);
    }

    const ScaledSize size = RenderTarget::computeScaledSize(framebuffer->width, framebuffer->height, scale);
    // Returns true only when the target exists and resize reports a change. Just then the scale is
    // updated and the target is added to resizedTargets, so the caller learns which targets
    // changed. The result becomes the flag that makes recordTileCopy clear and refill the target.
    const auto grow = [&](uint32_t usage) {
        RenderTarget* target = renderTargetManager.get(
            RenderTargetKey(framebuffer->addressStart, framebuffer->width, framebuffer->siz, usage));
        if (target == nullptr || !target->resize(worker, size.width, size.height)) {
            return false;
        }
        target->resolutionScale = scale;
        resizedTargets.push_back(target);
        return true;
    };
    copy.colorTargetNew = grow(ColorUsage) ? 1 : 0;
    // The depth target is looked up only for framebuffers that have served as depth; for the
    // others depthTargetNew stays 0.
    if (framebuffer->usedAsDepth != 0) {
        copy.depthTargetNew = grow(DepthUsage) ? 1 : 0;
    }
}

// Derives the destination's size and settings from the source tile copy, so the operation that
// produces the source must be prepared earlier. If the source id is unknown, the destination is
// left untouched, and recordReinterpret repeats the lookup before it uses anything.
void FramebufferManager::prepareReinterpret(RenderWorker* worker, const FramebufferOperation& operation,
                                            bool usesHDR) {
    const auto found = tileCopies.find(operation.srcId);
    if (found == tileCopies.end()) {
        return;
    }
    TileCopy& source = found->second;
    // Having a texture is what makes a source usable here. Without one it is marked as skipped,
    // and recordReinterpret then drops the operation.
    if (source.texture == nullptr) {
        source.skip = 1;
        return;
    }
    source.skip = 0;
    const ReinterpretedSize size =
        reinterpretedSize(source.width, source.height, operation.srcSiz, operation.dstSiz);

    TileCopy& destination = tileCopies[operation.id];
    destination.id = operation.id;
    destination.ulScaleS = operation.ulScaleS;
    destination.ulScaleT = operation.ulScaleT;
    for (int axis = 0; axis < 2; ++axis) {
        destination.texelShift[axis] = operation.texelShift[axis];
        destination.texelMask[axis] = operation.texelMask[axis];
        // The dither offset and pattern come from the source, so dithering stays anchored to the
        // tile's place in the original framebuffer.
        destination.ditherOffset[axis] = source.ditherOffset[axis];
    }
    destination.width = size.width;
    destination.height = size.height;
    destination.sampleScale = size.sampleScale;
    destination.ditherPattern = source.ditherPattern;
    destination.skip = 0;
    // The destination gets only a texture and no framebuffer, because compute writes it as a
    // storage image.
    prepareTexture(worker, destination, usesHDR);
}

void FramebufferManager::prepareOperations(RenderWorker* worker, const std::vector<FramebufferOperation>& operations,
                                           std::array<float, 2> resolutionScale,
                                           RenderTargetManager& renderTargetManager,
                                           std::vector<RenderTarget*>& resizedTargets) {
    // Walks the list in order, so a reinterpretation finds the size its source tile copy was given
    // just before. WriteChanges needs no textures or targets made here and falls through to the
    // default.
    for (const FramebufferOperation& operation : operations) {
        switch (operation.type) {
        case FramebufferOperationType::ReinterpretTile:
            prepareReinterpret(worker, operation, renderTargetManager.usesHighPrecision());
            break;
        case FramebufferOperationType::CreateTileCopy:
            prepareTileCopy(worker, operation, resolutionScale, renderTargetManager, resizedTargets);
            break;
        default:
            break;
        }
    }
}

// What one recordOperations call records with.
struct FramebufferManager::OperationRecording {
    // recordOperations fills this struct by position, so the order of the fields must match its
    // initialiser list. The references and pointers are borrowed for the length of that call.
    RenderWorker* worker;
    FramebufferChangePool& workloadChangePool;
    const RAMSnapshotStore& snapshotStore;
    const ShaderLibrary* shaderLibrary;
    TextureCache* textureCache;
    RenderTargetManager& renderTargetManager;
    uint32_t pairIndex;
    uint64_t textureUseId;
    pravik::RenderCommandList* list;
    bool usesHDR;
};

// Writes a recorded framebuffer change into the render target straight away, ahead of the deferred
// draws. A missing framebuffer, change or target, or an empty target, makes it do nothing.
void FramebufferManager::recordWriteChanges(const OperationRecording& recording,
                                            const FramebufferOperation& operation) {
    Framebuffer* framebuffer = find(operation.framebufferAddress);
    if (framebuffer == nullptr || framebuffer->lastTargetType == 0) {
        return;
    }
    FramebufferChange* change = recording.workloadChangePool.get(operation.id);
    // The last target type serves directly as the usage in the key, so the change lands in
    // whichever target, colour or depth, was drawn to last. The value 0 names no target and was
    // turned away above.
    RenderTarget* target = recording.renderTargetManager.get(RenderTargetKey(
        framebuffer->addressStart, framebuffer->width, framebuffer->siz, framebuffer->lastTargetType));
    if (change == nullptr || target == nullptr || target->isEmpty()) {
        return;
    }
    target->copyFromChanges(recording.worker, *change, framebuffer->width,
                            framebuffer->rowsInRDRAM(0, framebuffer->height), 0, recording.shaderLibrary);
}

// Uploads the framebuffer's memory snapshot as a change and copies that into the target. It covers
// only the rows that lie in RDRAM. When no change comes back, the target keeps what it had, which
// is why callers clear it first.
void FramebufferManager::fillFromSnapshot(const OperationRecording& recording, Framebuffer& framebuffer,
                                          RenderTarget* target, uint32_t type) {
    FramebufferChange* change =
        framebuffer.uploadSnapshotToChange(recording.worker, recording.snapshotStore, changePool, type, framebuffer.fmt,
                                           recording.pairIndex, 0, framebuffer.height, recording.shaderLibrary);
    if (change != nullptr) {
        target->copyFromChanges(recording.worker, *change, framebuffer.width,
                                framebuffer.rowsInRDRAM(0, framebuffer.height), 0, recording.shaderLibrary);
    }
}

// Brings the colour target up to date at once, then queues the draw into the tile copy. The order
// matters: initialise a new target, bring in newer depth pixels, then resolve, since the draw
// reads the resolved texture.
void FramebufferManager::recordTileCopy(const OperationRecording& recording, const FramebufferOperation& operation) {
    RenderWorker* worker = recording.worker;
    const ShaderLibrary* shaderLibrary = recording.shaderLibrary;
    RenderTargetManager& renderTargetManager = recording.renderTargetManager;
    const auto found = tileCopies.find(operation.id);
    if (found == tileCopies.end() || found->second.skip != 0) {
        return;
    }
    TileCopy& copy = found->second;
    // A framebuffer discarded after preparation leaves nothing to copy from.
    Framebuffer* framebuffer = find(operation.framebufferAddress);
    if (framebuffer == nullptr || copy.texture == nullptr) {
        return;
    }
    RenderTarget* colour = renderTargetManager.get(
        RenderTargetKey(framebuffer->addressStart, framebuffer->width, framebuffer->siz, ColorUsage));
    if (colour == nullptr || colour->isEmpty()) {
        return;
    }
    if (copy.colorTargetNew != 0) {
        // A target that did not exist before first holds what the game had in memory.
        colour->clearColor(worker);
        // The type argument is 1 for colour here and 2 for depth below.
        fillFromSnapshot(recording, *framebuffer, colour, 1);
    }
    if (framebuffer->lastTargetType == LastTargetDepth) {
        RenderTarget* depth = renderTargetManager.get(
            RenderTargetKey(framebuffer->addressStart, framebuffer->width, framebuffer->siz, DepthUsage));
        if (depth != nullptr && !depth->isEmpty()) {
            if (copy.depthTargetNew != 0) {
                depth->clearDepth(worker);
                fillFromSnapshot(recording, *framebuffer, depth, 2);
            }
            const FixedRect& area = framebuffer->gpuModifiedRect;
            if (!area.isEmpty()) {
                // Clipping the origin to 0 also shortens the extent, because the width is measured
                // from the clipped x. A rectangle from -4 to 20 gives x = 0 and w = 20. The signed
                // test afterwards rejects rectangles that end at or before 0, before the casts to
                // unsigned.
                const int32_t x = std::max(area.left(false), 0);
                const int32_t y = std::max(area.top(false), 0);
                const int32_t w = area.right(true) - x;
                const int32_t h = area.bottom(true) - y;
                if (w > 0 && h > 0) {
                    colour->copyFromTarget(worker, depth, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                           static_cast<uint32_t>(w), static_cast<uint32_t>(h), shaderLibrary);
                }
            }
        }
        // The depth pixels now live in the colour target, so the framebuffer's GPU state is
        // cleared to keep a later copy from repeating the transfer.
        framebuffer->clearGpuState();
    }
    colour->resolveTarget(worker, shaderLibrary);
    recordingScratch.sourceTargets.insert(colour);
    // Built on first use and kept with the target, so further copies from it reuse the same
    // binding to the resolved texture.
    if (colour->textureCopyDescriptorSet == nullptr) {
        colour->textureCopyDescriptorSet = std::make_unique<TextureCopyDescriptorSet>(worker->device);
        colour->textureCopyDescriptorSet->descriptorSet->setTexture(
            colour->textureCopyDescriptorSet->gInput, colour->getResolvedTexture(),
            pravik::RenderTextureLayout::SHADER_READ, colour->getResolvedTextureView());
    }
    if (copy.textureNew != 0) {
        recordingScratch.newTextures.push_back(copy.texture.get());
        // Cleared once queued, so later lists don't discard contents that have been drawn in the
        // meantime.
        copy.textureNew = 0;
    }
    TileCopyDraw draw;
    draw.source = colour->getResolvedTexture();
    draw.texture = copy.texture.get();
    draw.framebuffer = copy.framebuffer.get();
    draw.descriptorSet = colour->textureCopyDescriptorSet->descriptorSet.get();
    draw.push.uvScroll[0] = static_cast<float>(copy.left);
    draw.push.uvScroll[1] = static_cast<float>(copy.top);
    // Clips the copy to the target's right edge. With left 300, width 40 and a target 320 wide,
    // min(340, 320) - 300 leaves 20. With left 330 the result is -10. The subtraction is done in
    // signed 64 bits because an unsigned one would wrap to a huge positive size and pass the test
    // below.
    draw.push.uvScale[0] =
        static_cast<float>(int64_t{std::min<uint32_t>(copy.left + copy.width, colour->width)} - int64_t{copy.left});
    draw.push.uvScale[1] =
        static_cast<float>(int64_t{std::min<uint32_t>(copy.top + copy.height, colour->height)} - int64_t{copy.top});
    // A rectangle wholly outside the target has nothing to draw.
    if (draw.push.uvScale[0] > 0.0f && draw.push.uvScale[1] > 0.0f) {
        recordingScratch.draws.push_back(draw);
    }
}

// Fills the push constants and a descriptor set for one compute pass and queues it; the dispatch
// itself is recorded after the tile-copy draws. Source and destination must both have been
// prepared, and a skipped source drops the operation.
void FramebufferManager::recordReinterpret(const OperationRecording& recording,
                                           const FramebufferOperation& operation) {
    RenderWorker* worker = recording.worker;
    TextureCache* textureCache = recording.textureCache;
    const auto sourceFound = tileCopies.find(operation.srcId);
    const auto destinationFound = tileCopies.find(operation.id);
    if (sourceFound == tileCopies.end() || sourceFound->second.skip != 0 || destinationFound == tileCopies.end() ||
        destinationFound->second.texture == nullptr) {
        return;
    }
    TileCopy& source = sourceFound->second;
    TileCopy& destination = destinationFound->second;
    ReinterpretDispatch dispatch;
    FbReinterpretCB& push = dispatch.push;
    push.resolution[0] = destination.width;
    push.resolution[1] = destination.height;
    push.sampleScale = destination.sampleScale;
    push.srcSiz = operation.srcSiz;
    push.srcFmt = operation.srcFmt;
    push.dstSiz = operation.dstSiz;
    push.dstFmt = operation.dstFmt;
    // Zero means no palette, so palette types are shifted up by one: type 0 becomes 1 and stays
    // distinct from none.
    push.tlutFormat = operation.tlutHash != 0 ? operation.tlutType + 1 : 0;
    push.ditherPattern = destination.ditherPattern;
    // The seed differs between ids and changes as the counter moves. The unsigned addition may
    // wrap, which does no harm to a seed.
    push.ditherRandomSeed = static_cast<uint32_t>(destination.id) + static_cast<uint32_t>(timestampCounter);
    push.ditherOffset[0] = destination.ditherOffset[0];
    push.ditherOffset[1] = destination.ditherOffset[1];
    push.usesHDR = recording.usesHDR ? 1 : 0;
    if (destination.textureNew != 0) {
        recordingScratch.newTextures.push_back(destination.texture.get());
        destination.textureNew = 0;
    }

    // Each queued dispatch takes its own set, because the GPU reads a set when the list executes,
    // and rewriting a shared one would change dispatches queued earlier. Sets already made are
    // reused by index, and resizing only adds empty slots.
    const uint32_t index = reinterpretDescriptorCount++;
    if (reinterpretDescriptorSets.size() <= index) {
        reinterpretDescriptorSets.resize(index + 1);
    }
    std::unique_ptr<FbReinterpretDescriptorSet>& set = reinterpretDescriptorSets[index];
    const bool created = set == nullptr;
    if (created) {
        set = std::make_unique<FbReinterpretDescriptorSet>(worker->device);
    }
    set->descriptorSet->setTexture(set->gInputColor, source.texture.get(), pravik::RenderTextureLayout::SHADER_READ,
                                   nullptr);
    set->descriptorSet->setTexture(set->gOutput, destination.texture.get(), pravik::RenderTextureLayout::GENERAL,
                                   nullptr);
    // MENDED: the palette's raw TMEM texture is bound; its decoded one, absent for raw TMEM, left all on the dummy.
    // It is the raw TMEM the palette was hashed over (the shader reads its entries from
    // TMEM's upper half); one the cache cannot provide leaves the binding as it was, and
    // a set never bound to one reads the dummy palette.
    bool paletteBound = false;
    if (operation.tlutHash != 0 && textureCache != nullptr) {
        uint32_t slot = 0;
        // The slot is filled in by useTexture and read only when that call succeeds.
        if (textureCache->useTexture(operation.tlutHash, recording.textureUseId, slot)) {
            const Texture* palette = textureCache->getTexture(slot);
            if (palette != nullptr && palette->tmemTexture != nullptr) {
                set->descriptorSet->setTexture(set->gInputTLUT, palette->tmemTexture.get(),
                                               pravik::RenderTextureLayout::SHADER_READ, nullptr);
                paletteBound = true;
            }
        }
    }
    // A reused set may still point at an earlier operation's palette, so an operation without a
    // palette binds the dummy again. With a palette hash, the dummy is bound only into a set made
    // just now, whose palette slot would otherwise be unset.
    if (!paletteBound && (operation.tlutHash == 0 || created)) {
        if (dummyTLUT == nullptr) {
            pravik::RenderTextureDesc desc;
            desc.dimension = pravik::RenderTextureDimension::TEXTURE_1D;
            desc.width = 4;
            desc.height = 1;
            desc.depth = 1;
            desc.mipLevels = 1;
            desc.arraySize = 1;
            desc.format = pravik::RenderFormat::R8_UINT;
            dummyTLUT = worker->device->createTexture(desc);
            dummyTLUT->setName("Dummy TLUT");
            const pravik::RenderTextureBarrier toRead{dummyTLUT.get(), pravik::RenderTextureLayout::SHADER_READ};
            // Recorded immediately, once, when the dummy is created. The dispatches are recorded
            // only after the operation loop, so the layout change comes before their first read.
            recording.list->barriers(pravik::RenderBarrierStage::COMPUTE, nullptr, 0, &toRead, 1);
        }
        set->descriptorSet->setTexture(set->gInputTLUT, dummyTLUT.get(), pravik::RenderTextureLayout::SHADER_READ,
                                       nullptr);
    }
    dispatch.source = source.texture.get();
    dispatch.destination = destination.texture.get();
    dispatch.descriptorSet = set->descriptorSet.get();
    recordingScratch.dispatches.push_back(dispatch);
}

// Records operations that prepareOperations has already handled. The loop records direct work and
// queues the rest in the thread's scratch; the three calls at the end turn those queues into
// commands.
void FramebufferManager::recordOperations(RenderWorker* worker, FramebufferChangePool& workloadChangePool,
                                          const RAMSnapshotStore& snapshotStore, const ShaderLibrary* shaderLibrary,
                                          TextureCache* textureCache,
                                          const std::vector<FramebufferOperation>& operations,
                                          RenderTargetManager& renderTargetManager, uint32_t pairIndex,
                                          uint64_t textureUseId) {
    pravik::RenderCommandList* list = worker->commandList.get();
    const OperationRecording recording{worker,          workloadChangePool, snapshotStore,
                                       shaderLibrary,   textureCache,       renderTargetManager,
                                       pairIndex,       textureUseId,       list,
                                       renderTargetManager.usesHighPrecision()};
    recordingScratch.clear();

    for (const FramebufferOperation& operation : operations) {
        switch (operation.type) {
        case FramebufferOperationType::ReinterpretTile:
            recordReinterpret(recording, operation);
            break;
        case FramebufferOperationType::CreateTileCopy:
            recordTileCopy(recording, operation);
            break;
        case FramebufferOperationType::WriteChanges:
            recordWriteChanges(recording, operation);
            break;
        default:
            break;
        }
    }

    // The discards must come first, since discarding after a draw or dispatch would throw away
    // what it had written.
    discardNewTextures(list);
    drawTileCopies(list, shaderLibrary);
    dispatchReinterpretations(list, shaderLibrary);
}

// Prepares and records on a single worker. The descriptor reset comes before recording because
// recordReinterpret takes sets by a running count, and preparation comes before recording because
// the latter reads the textures, sizes and flags left in tileCopies.
void FramebufferManager::processOperations(RenderWorker* worker, FramebufferChangePool& workloadChangePool,
                                           const RAMSnapshotStore& snapshotStore, const ShaderLibrary* shaderLibrary,
                                           TextureCache* textureCache,
                                           const std::vector<FramebufferOperation>& operations,
                                           RenderTargetManager& renderTargetManager, uint32_t pairIndex,
                                           uint64_t textureUseId, std::array<float, 2> resolutionScale,
                                           std::vector<RenderTarget*>& resizedTargets) {
    resetReinterpretDescriptors();
    prepareOperations(worker, operations, resolutionScale, renderTargetManager, resizedTargets);
    recordOperations(worker, workloadChangePool, snapshotStore, shaderLibrary, textureCache, operations,
                     renderTargetManager, pairIndex, textureUseId);
}

} // namespace Vexo
