/*
 * Moves framebuffer images between CPU memory and GPU textures through compute passes.
 * writeChanges uploads an image into a slot and decodes it into a change's textures, comparing it
 * with the slot before when it can. readTarget encodes rows of a render target into the newest
 * upload slot and copies them to a readback slot, from which copyReadback fetches them. The newest
 * upload slot therefore holds the last known image, and reset carries it into the next cycle. The
 * copyReadback calls must come in the same order as the readTarget calls, after the GPU has
 * finished the recorded list.
 */
#include "renderer/workloads/framebuffer_transfer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "renderer/common/render_worker.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/framebuffer_shader_blocks.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/framebuffer_change_pool.h"
#include "renderer/workloads/render_target.h"

namespace Vexo {

namespace {

constexpr uint32_t AllStages =
    pravik::RenderBarrierStage::GRAPHICS | pravik::RenderBarrierStage::COMPUTE | pravik::RenderBarrierStage::COPY;

std::unique_ptr<pravik::RenderBuffer> makeBuffer(pravik::RenderDevice* device, uint64_t size,
                                                 pravik::RenderHeapType heap, uint32_t flags) {
    pravik::RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = heap;
    desc.flags = flags;
    desc.committed = false;
    return device->createBuffer(desc);
}

// An empty list is passed on as a null pointer with a count of 0, so callers can give buffers,
// textures or both.
void bufferBarriers(pravik::RenderCommandList* list, uint32_t stages,
                    std::initializer_list<pravik::RenderBufferBarrier> buffers,
                    std::initializer_list<pravik::RenderTextureBarrier> textures = {}) {
    list->barriers(stages, buffers.size() == 0 ? nullptr : buffers.begin(), uint32_t(buffers.size()),
                   textures.size() == 0 ? nullptr : textures.begin(), uint32_t(textures.size()));
}

// Call this before setting descriptor sets or push constants, which are interpreted through the
// pipeline layout bound here.
void bindRecord(pravik::RenderCommandList* list, const ShaderRecord& record) {
    list->setPipeline(record.pipeline.get());
    list->setComputePipelineLayout(record.pipelineLayout.get());
}

} // namespace

// The shift by siz counts half bytes, hence the division by 2: 320 pixels of siz 2 make (320 << 2)
// / 2 = 640 bytes a row, and 240 rows make 153600. An odd 4-bit width is rounded down to whole
// bytes.
uint32_t imageBytes(uint32_t width, uint32_t rows, uint32_t siz) {
    return rows * ((width << siz) / 2);
}

// 4-bit images share the 8-bit format because no view element is smaller than a byte; one element
// then holds two pixels.
pravik::RenderFormat bufferFormatForSiz(uint32_t siz) {
    switch (siz) {
    case 0:
    case 1: return pravik::RenderFormat::R8_UINT;
    case 2: return pravik::RenderFormat::R16_UINT;
    case 3: return pravik::RenderFormat::R32_UINT;
    default: return pravik::RenderFormat::UNKNOWN;
    }
}

FramebufferTransfer::UploadSlot::UploadSlot() = default;
// The set goes before the views and buffers it binds.
FramebufferTransfer::UploadSlot::~UploadSlot() {
    descriptorSet.reset();
    readbackView.reset();
    previousView.reset();
    view.reset();
    uploadBuffer.reset();
    buffer.reset();
}
// Slots own their GPU objects, so they are moved and not copied; the std::swap in reset relies on
// this.
FramebufferTransfer::UploadSlot::UploadSlot(UploadSlot&&) noexcept = default;
FramebufferTransfer::UploadSlot& FramebufferTransfer::UploadSlot::operator=(UploadSlot&&) noexcept = default;

FramebufferTransfer::ReadbackSlot::ReadbackSlot() = default;
FramebufferTransfer::ReadbackSlot::~ReadbackSlot() {
    descriptorSet.reset();
    readbackBuffer.reset();
}
FramebufferTransfer::ReadbackSlot::ReadbackSlot(ReadbackSlot&&) noexcept = default;
FramebufferTransfer::ReadbackSlot& FramebufferTransfer::ReadbackSlot::operator=(ReadbackSlot&&) noexcept = default;

FramebufferTransfer::FramebufferTransfer() = default;

// The readback sets go first because they bind the upload slots' buffers and views. The upload
// sets in turn bind the counter buffer, so that buffer goes last.
FramebufferTransfer::~FramebufferTransfer() {
    readbackSlots.clear();
    uploadSlots.clear();
    counterDescriptorSet.reset();
    counterReadback.reset();
    counterBuffer.reset();
}

// Starts a new cycle but keeps the newest image as the base of the next comparison. With 3 slots
// in use, slot 2 is swapped into place 0 and the count drops to 1; the other slots stay allocated
// for reuse.
void FramebufferTransfer::reset() {
    if (uploadCount > 1) {
        std::swap(uploadSlots[0], uploadSlots[uploadCount - 1]);
        uploadCount = 1;
    }
    readbackCount = 0;
    readbackCursor = 0;
}

// Replaces the slot's buffer and loses its contents. Everything that refers to the old buffer is
// dropped first, and the callers recreate the views, the set and the upload buffer on demand,
// since they test for null.
void FramebufferTransfer::resizeSlot(RenderWorker* worker, UploadSlot& slot, uint32_t size) {
    slot.descriptorSet.reset();
    slot.readbackView.reset();
    slot.previousView.reset();
    slot.view.reset();
    slot.uploadBuffer.reset();
    // The slot is a copy target, is read through a formatted view by the decoder, and is written
    // by the encoder in readTarget, hence the combined flags.
    slot.buffer = makeBuffer(worker->device, size, pravik::RenderHeapType::DEFAULT,
                             pravik::RenderBufferFlag::STORAGE | pravik::RenderBufferFlag::FORMATTED |
                                 pravik::RenderBufferFlag::UNORDERED_ACCESS);
    slot.size = size;
}

// Records the upload and decoding of one image and returns how many pixels changed. With a
// comparison that number comes from the GPU, so the call submits the worker's list and waits;
// without one it is simply width * height and nothing is submitted.
uint32_t FramebufferTransfer::writeChanges(RenderWorker* worker, FramebufferChange* change, uint32_t width,
                                           uint32_t height, uint32_t, uint32_t siz, uint32_t fmt,
                                           const uint8_t* bytes, bool writeAll, const ShaderLibrary* shaderLibrary) {
    const uint32_t n = imageBytes(width, height, siz);
    if (n == 0) {
        return 0; // no bytes, nothing to decode (a GPU buffer cannot be empty)
    }
    pravik::RenderDevice* device = worker->device;
    pravik::RenderCommandList* list = worker->commandList.get();
    const pravik::RenderBufferStructuredView counterView = {4, 0};
    // The counter, its readback copy and its set are created once and shared by all upload slots.
    if (counterBuffer == nullptr) {
        counterBuffer = makeBuffer(device, 4, pravik::RenderHeapType::DEFAULT,
                                   pravik::RenderBufferFlag::STORAGE | pravik::RenderBufferFlag::UNORDERED_ACCESS);
        counterReadback = makeBuffer(device, 4, pravik::RenderHeapType::READBACK, pravik::RenderBufferFlag::NONE);
        counterDescriptorSet = std::make_unique<FbChangesCountDescriptorSet>(device);
        counterDescriptorSet->descriptorSet->setBuffer(counterDescriptorSet->gOutputCount, counterBuffer.get(), 4,
                                                       &counterView, nullptr);
    }

    const uint32_t idx = uploadCount;
    while (uploadSlots.size() <= idx) {
        uploadSlots.emplace_back();
    }
    uploadCount = idx + 1;
    // The reference is taken after the list of slots has grown, because growing it may move the
    // elements.
    UploadSlot& slot = uploadSlots[idx];
    // Buffers only grow, so a slot can be larger than the image it holds; the copies below use
    // `n`, not the slot's size.
    if (slot.size < n) {
        resizeSlot(worker, slot, n);
    }
    if (slot.uploadBuffer == nullptr) {
        slot.uploadBuffer = makeBuffer(device, slot.size, pravik::RenderHeapType::UPLOAD, pravik::RenderBufferFlag::NONE);
    }
    // The view's format follows the pixel size, so a slot reused for another siz needs a new view
    // even when its buffer is large enough.
    if (slot.view == nullptr || slot.viewSiz != siz) {
        slot.view = slot.buffer->createBufferFormattedView(bufferFormatForSiz(siz));
        slot.viewSiz = uint8_t(siz);
    }
    if (slot.descriptorSet == nullptr) {
        slot.descriptorSet = std::make_unique<FbChangesInputDescriptorSet>(device);
    }
    // MENDED: bound on every upload: the view may be remade for another pixel size, and a set bound once kept the old.
    pravik::RenderDescriptorSet* inputSet = slot.descriptorSet->descriptorSet.get();
    inputSet->setBuffer(slot.descriptorSet->gNewInput, slot.buffer.get(), slot.size, nullptr, slot.view.get());
    inputSet->setBuffer(slot.descriptorSet->gOutputCount, counterBuffer.get(), 4, &counterView, nullptr);

    // The first slot of a sequence has no predecessor, so everything is decoded even if the caller
    // did not ask for it.
    const bool compare = !writeAll && idx > 0;
    if (compare) {
        UploadSlot& prev = uploadSlots[idx - 1];
        const pravik::RenderBufferFormattedView* prevView = nullptr;
        // The previous slot must be read with the current pixel size. Its own view serves when the
        // sizes match; otherwise a second view is cached beside it, so the original view, which
        // its descriptor set may still use, is not destroyed.
        if (prev.view != nullptr && prev.viewSiz == siz) {
            prevView = prev.view.get();
        } else if (prev.previousView != nullptr && prev.previousViewSiz == siz) {
            prevView = prev.previousView.get();
        } else {
            prev.previousView = prev.buffer->createBufferFormattedView(bufferFormatForSiz(siz));
            prev.previousViewSiz = uint8_t(siz);
            prevView = prev.previousView.get();
        }
        inputSet->setBuffer(slot.descriptorSet->gCurInput, prev.buffer.get(), prev.size, nullptr, prevView);
    } else {
        // Not read by the decoder that writes everything, but every descriptor of the set is kept valid.
        inputSet->setBuffer(slot.descriptorSet->gCurInput, slot.buffer.get(), slot.size, nullptr, slot.view.get());
    }

    void* mapped = slot.uploadBuffer->map(0, nullptr);
    if (mapped != nullptr) {
        std::memcpy(mapped, bytes, n);
        const pravik::RenderRange written = {0, n};
        slot.uploadBuffer->unmap(0, &written);
    }

    const ShaderRecord* record = &shaderLibrary->fbChangesDecodeAll;
    if (compare) {
        // The counter is shared, so it is set back to zero on the GPU before each comparison. The
        // barrier before waits for earlier uses, and the one after makes the reset visible to the
        // decoder that counts on from it.
        bufferBarriers(list, pravik::RenderBarrierStage::COMPUTE, {{counterBuffer.get(), pravik::RenderBufferAccess::WRITE}});
        bindRecord(list, shaderLibrary->fbChangesResetCount);
        list->setComputeDescriptorSet(counterDescriptorSet->descriptorSet.get(), 0);
        list->dispatch(1, 1, 1);
        bufferBarriers(list, pravik::RenderBarrierStage::COMPUTE, {{counterBuffer.get(), pravik::RenderBufferAccess::WRITE}});
        record = &shaderLibrary->fbChangesDecodeCompare;
    }

    // The buffer becomes a copy target and then a shader input; the second barrier keeps the
    // decoder from reading before the copy has finished.
    bufferBarriers(list, pravik::RenderBarrierStage::COPY, {{slot.buffer.get(), pravik::RenderBufferAccess::WRITE}});
    list->copyBufferRegion({slot.buffer.get(), 0}, {slot.uploadBuffer.get(), 0}, n);
    bufferBarriers(list, pravik::RenderBarrierStage::COMPUTE, {{slot.buffer.get(), pravik::RenderBufferAccess::READ}});

    FbCommonCB push;
    push.resolution[0] = width;
    push.resolution[1] = height;
    push.fmt = fmt;
    push.siz = siz;
    push.usesHDR = shaderLibrary->usesHDR ? 1 : 0;

    // Both textures need the GENERAL layout to be written from a compute shader. The counter is
    // included in either mode because the input set binds it.
    bufferBarriers(list, pravik::RenderBarrierStage::COMPUTE, {{counterBuffer.get(), pravik::RenderBufferAccess::WRITE}},
                   {{change->pixelTexture.get(), pravik::RenderTextureLayout::GENERAL},
                    {change->maskTexture.get(), pravik::RenderTextureLayout::GENERAL}});
    bindRecord(list, *record);
    list->setComputeDescriptorSet(inputSet, 0);
    list->setComputeDescriptorSet(change->computeDescriptorSet->descriptorSet.get(), 1);
    list->setComputePushConstants(0, &push, 0, sizeof(push));
    // One group covers 8 by 8 pixels, and rounding up includes a partial block at the edge: 320
    // pixels take 40 groups, 321 take 41.
    list->dispatch((width + 7) / 8, (height + 7) / 8, 1);
    // The barrier names all stages because draws, compute passes or copies may be next to use the
    // change's textures.
    bufferBarriers(list, AllStages, {},
                   {{change->pixelTexture.get(), pravik::RenderTextureLayout::SHADER_READ},
                    {change->maskTexture.get(), pravik::RenderTextureLayout::SHADER_READ}});

    if (!compare) {
        return width * height;
    }

    bufferBarriers(list, pravik::RenderBarrierStage::COPY,
                   {{counterBuffer.get(), pravik::RenderBufferAccess::READ},
                    {counterReadback.get(), pravik::RenderBufferAccess::WRITE}});
    list->copyBuffer(counterReadback.get(), counterBuffer.get());
    // The count can only be read once the GPU has run the copy. This submits everything recorded
    // on the list so far, not just this upload, and then reopens the list so the caller can go on
    // recording.
    list->end();
    worker->execute();
    worker->wait();
    list->begin();
    const pravik::RenderRange range = {0, 4};
    // Stays 0 when the counter cannot be mapped, so the caller is then told that nothing changed.
    uint32_t changed = 0;
    const void* counter = counterReadback->map(0, &range);
    if (counter != nullptr) {
        std::memcpy(&changed, counter, sizeof(changed));
        counterReadback->unmap(0, nullptr);
    }
    return changed;
}

namespace {

// Where the native picture lies in a render target: drawn at the smaller of the two
// scales and centred along the larger, as the changes are drawn into it.
struct NativePlacement {
    std::array<float, 2> scale{1.0f, 1.0f};
    std::array<float, 2> offset{0.0f, 0.0f};
};

// With scales of 4 and 3 and a target of 1280 by 720, the picture is drawn at scale 3 and is 960
// texels wide, so it starts at 0.5 * 1280 * (1 - 3 / 4) = 160 in x and at 0 in y.
NativePlacement nativePlacement(const RenderTarget& target) {
    const float sx = target.resolutionScale[0];
    const float sy = target.resolutionScale[1];
    const float s = std::min(sx, sy);
    NativePlacement placement;
    placement.scale = {s, s};
    // A scale of zero would divide by zero below; the offset then stays at 0.
    if (sx > 0.0f && sy > 0.0f) {
        placement.offset = {0.5f * float(target.width) * (1.0f - s / sx), 0.5f * float(target.height) * (1.0f - s / sy)};
    }
    return placement;
}

} // namespace

// Records the encoding of rows [rowStart, rowEnd) and their copy to a readback slot. The bytes
// reach the CPU only after the caller has executed the list and waited for it. The rows also
// replace those in the newest upload slot, so a later writeChanges compares against what the GPU
// produced and not against an older image.
void FramebufferTransfer::readTarget(RenderWorker* worker, RenderTarget* target, uint32_t width, uint32_t rowStart,
                                     uint32_t rowEnd, uint32_t siz, uint32_t fmt, uint32_t ditherPattern,
                                     uint32_t ditherRandomSeed, const ShaderLibrary* shaderLibrary) {
    const uint32_t rowBytes = (width << siz) >> 1;
    if (rowEnd <= rowStart || rowBytes == 0) {
        // Nothing to read; the slot still pairs with its copyReadback call.
        while (readbackSlots.size() <= readbackCount) {
            readbackSlots.emplace_back();
        }
        readbackCount++;
        return;
    }
    pravik::RenderDevice* device = worker->device;
    pravik::RenderCommandList* list = worker->commandList.get();
    target->resolveTarget(worker, shaderLibrary);
    // The encoder reads each native pixel from the texel under its centre at the target's
    // resolution. A colour target drawn at a whole scale, the same in x and y, is
    // box-filtered back to native size first, each block averaging to its pixel.
    pravik::RenderTexture* input = target->getResolvedTexture();
    FbEncodeInputDescriptorSet* inputSet = nullptr;
    const uint32_t multiplier = fmt == PixelFormat::Depth ? 1 : target->nativeDownsampleMultiplier();
    NativePlacement placement = nativePlacement(*target);
    if (multiplier >= 2) {
        // The downsampled texture is already at native size, so the source is read at scale 1 with
        // no offset.
        placement = NativePlacement{};
        target->downsampleBy(worker, multiplier, 0, shaderLibrary);
        input = target->downsampledTexture.get();
        if (target->fbEncodeDownsampledDescriptorSet == nullptr) {
            target->fbEncodeDownsampledDescriptorSet = std::make_unique<FbEncodeInputDescriptorSet>(device);
            target->fbEncodeDownsampledDescriptorSet->descriptorSet->setTexture(
                target->fbEncodeDownsampledDescriptorSet->gInput, input, pravik::RenderTextureLayout::SHADER_READ,
                nullptr);
        }
        inputSet = target->fbEncodeDownsampledDescriptorSet.get();
    } else {
        if (target->fbEncodeInputDescriptorSet == nullptr) {
            target->fbEncodeInputDescriptorSet = std::make_unique<FbEncodeInputDescriptorSet>(device);
            target->fbEncodeInputDescriptorSet->descriptorSet->setTexture(
                target->fbEncodeInputDescriptorSet->gInput, target->getResolvedTexture(),
                pravik::RenderTextureLayout::SHADER_READ, target->getResolvedTextureView());
        }
        inputSet = target->fbEncodeInputDescriptorSet.get();
    }

    // The encoder receives the first row as an offset and only the number of rows as its height,
    // so it runs over the requested band and not the whole image.
    FbCommonCB push;
    push.offset[1] = rowStart;
    push.resolution[0] = width;
    push.resolution[1] = rowEnd - rowStart;
    push.fmt = fmt;
    push.siz = siz;
    push.ditherPattern = ditherPattern;
    push.ditherRandomSeed = ditherRandomSeed;
    push.usesHDR = shaderLibrary->usesHDR ? 1 : 0;
    push.sourceScale = placement.scale;
    push.sourceOffset = placement.offset;

    const ShaderRecord* record = &shaderLibrary->fbEncodeColor;
    // Depth has its own encoders, and the target's sample count picks between the multisampled and
    // the plain one.
    if (fmt == PixelFormat::Depth) {
        record = target->multisampling.sampleCount >= 2 ? &shaderLibrary->fbEncodeDepthMS
                                                          : &shaderLibrary->fbEncodeDepth;
    }

    // Without an earlier upload there is no newest slot yet. Creating one here keeps uploadCount
    // at 1 or more, which the subtraction below depends on.
    if (uploadSlots.empty()) {
        uploadSlots.emplace_back();
        uploadCount = 1;
    }
    while (readbackSlots.size() <= readbackCount) {
        readbackSlots.emplace_back();
    }
    const uint32_t readbackIndex = readbackCount++;
    // The size runs from row 0 to rowEnd, not just over the rows read, so each row keeps its place
    // in the image. For rows 10 to 20 of a 320-pixel 16-bit image, n is 20 * 640 = 12800 bytes.
    const uint32_t n = rowEnd * rowBytes;

    uint32_t slotIndex = uploadCount - 1;
    bool fresh = false;
    if (uploadSlots[slotIndex].size < n) {
        // The newest contents must survive for the next comparison: they move to a fresh slot.
        if (uploadSlots[slotIndex].buffer != nullptr) {
            if (uploadCount == uploadSlots.size()) {
                uploadSlots.emplace_back();
            }
            slotIndex = uploadCount;
            uploadCount++;
            fresh = true;
        }
        // A slot that has no buffer yet is sized in place. Otherwise this gives the next slot a
        // buffer larger than the previous one, into which the old contents are copied below.
        resizeSlot(worker, uploadSlots[slotIndex], n);
    }
    UploadSlot& slot = uploadSlots[slotIndex];
    ReadbackSlot& r = readbackSlots[readbackIndex];
    // This view is separate from the one used for uploads, since an image may be read back with
    // another pixel size than it was uploaded with.
    if (slot.readbackView == nullptr || slot.readbackViewSiz != siz) {
        slot.readbackView = slot.buffer->createBufferFormattedView(bufferFormatForSiz(siz));
        slot.readbackViewSiz = uint8_t(siz);
    }
    if (r.size < n) {
        r.readbackBuffer = makeBuffer(device, n, pravik::RenderHeapType::READBACK, pravik::RenderBufferFlag::NONE);
        r.size = n;
    }
    if (r.descriptorSet == nullptr) {
        r.descriptorSet = std::make_unique<FbEncodeOutputDescriptorSet>(device);
    }
    // MENDED: bound on every readback: the slot behind it changes between cycles, and a set bound once kept the old.
    r.descriptorSet->descriptorSet->setBuffer(r.descriptorSet->gOutput, slot.buffer.get(), n, nullptr,
                                              slot.readbackView.get());

    // The old image is copied before the encoder runs, so the rows outside the requested band keep
    // their last known contents.
    if (fresh) {
        UploadSlot& prev = uploadSlots[slotIndex - 1];
        bufferBarriers(list, pravik::RenderBarrierStage::COPY,
                       {{prev.buffer.get(), pravik::RenderBufferAccess::READ},
                        {slot.buffer.get(), pravik::RenderBufferAccess::WRITE}});
        list->copyBufferRegion({slot.buffer.get(), 0}, {prev.buffer.get(), 0}, prev.size);
    }

    // The encoder must wait for that copy or for earlier reads of the slot, and the source texture
    // must be in a readable layout.
    bufferBarriers(list, pravik::RenderBarrierStage::COMPUTE, {{slot.buffer.get(), pravik::RenderBufferAccess::WRITE}},
                   {{input, pravik::RenderTextureLayout::SHADER_READ}});
    bindRecord(list, *record);
    list->setComputePushConstants(0, &push, 0, sizeof(push));
    list->setComputeDescriptorSet(r.descriptorSet->descriptorSet.get(), 0);
    list->setComputeDescriptorSet(inputSet->descriptorSet.get(), 1);
    list->dispatch((width + 7) / 8, (rowEnd - rowStart + 7) / 8, 1);

    bufferBarriers(list, pravik::RenderBarrierStage::COPY,
                   {{slot.buffer.get(), pravik::RenderBufferAccess::READ},
                    {r.readbackBuffer.get(), pravik::RenderBufferAccess::WRITE}});
    // Source and destination use the same offset, so the readback buffer mirrors the image's
    // layout. In the example of rows 10 to 20, 6400 bytes are copied at offset 6400.
    const uint64_t offset = uint64_t(rowStart) * rowBytes;
    list->copyBufferRegion({r.readbackBuffer.get(), offset}, {slot.buffer.get(), offset},
                           uint64_t(rowEnd - rowStart) * rowBytes);
}

// Hands the rows of the oldest unread readback to the CPU and moves on to the next. The arguments
// must match those of the paired readTarget call. `destination` receives row rowStart at its first
// byte, not row 0 of the image.
void FramebufferTransfer::copyReadback(uint32_t rowStart, uint32_t rowEnd, uint32_t width, uint32_t siz,
                                       uint8_t* destination) {
    if (readbackCursor >= readbackCount) {
        return; // no readback was recorded for this call
    }
    ReadbackSlot& r = readbackSlots[readbackCursor];
    // Held in 64 bits so that the products with the row numbers below are 64-bit too.
    const uint64_t rowBytes = (width << siz) >> 1;
    // An empty read still took a slot in readTarget, so it is stepped over here; otherwise every
    // later call would get the rows of its neighbour.
    if (rowEnd <= rowStart || rowBytes == 0 || r.readbackBuffer == nullptr) {
        readbackCursor++;
        return;
    }
    const pravik::RenderRange range = {rowStart * rowBytes, rowEnd * rowBytes};
    const auto* mapped = static_cast<const uint8_t*>(r.readbackBuffer->map(0, &range));
    // When mapping fails the destination keeps its old bytes, but the cursor still advances so
    // that the pairing holds.
    if (mapped != nullptr) {
        std::memcpy(destination, mapped + rowStart * rowBytes, (rowEnd - rowStart) * rowBytes);
        r.readbackBuffer->unmap(0, nullptr);
    }
    readbackCursor++;
}

} // namespace Vexo
