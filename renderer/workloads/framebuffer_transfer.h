#pragma once
// Moves one framebuffer's pixels between emulated RAM and its render target on the GPU.
// Uploads are decoded into a change texture with a mask of the pixels that differ from
// the previous upload (optionally counting them); readbacks encode the target back into
// the framebuffer's pixel format into the same GPU buffer, so written-back pixels are
// not later taken for CPU changes. Bytes in and out are in the console's pixel order.
#include <cstdint>
#include <memory>
#include <vector>

#include "gfxapi/render_interface.h"

namespace Vexo {

struct FbChangesCountDescriptorSet;
struct FbChangesInputDescriptorSet;
struct FbEncodeOutputDescriptorSet;
struct FramebufferChange;
struct RenderTarget;
struct RenderWorker;
struct ShaderLibrary;

// Bytes of `rows` rows of `width` pixels of the pixel size code `siz`.
uint32_t imageBytes(uint32_t width, uint32_t rows, uint32_t siz);
// The texel-buffer format that reads pixels of `siz` whole; UNKNOWN past 32 bits.
pravik::RenderFormat bufferFormatForSiz(uint32_t siz);

struct FramebufferTransfer {
    struct UploadSlot {
        std::unique_ptr<pravik::RenderBuffer> buffer;
        std::unique_ptr<pravik::RenderBuffer> uploadBuffer;
        std::unique_ptr<pravik::RenderBufferFormattedView> view;
        uint8_t viewSiz = 0;
        std::unique_ptr<pravik::RenderBufferFormattedView> previousView;
        uint8_t previousViewSiz = 0;
        std::unique_ptr<pravik::RenderBufferFormattedView> readbackView;
        uint8_t readbackViewSiz = 0;
        std::unique_ptr<FbChangesInputDescriptorSet> descriptorSet;
        uint32_t size = 0;

        UploadSlot();
        ~UploadSlot();
        UploadSlot(UploadSlot&&) noexcept;
        UploadSlot& operator=(UploadSlot&&) noexcept;
    };

    struct ReadbackSlot {
        std::unique_ptr<FbEncodeOutputDescriptorSet> descriptorSet;
        std::unique_ptr<pravik::RenderBuffer> readbackBuffer;
        uint32_t size = 0;

        ReadbackSlot();
        ~ReadbackSlot();
        ReadbackSlot(ReadbackSlot&&) noexcept;
        ReadbackSlot& operator=(ReadbackSlot&&) noexcept;
    };

    std::unique_ptr<pravik::RenderBuffer> counterBuffer;
    std::unique_ptr<pravik::RenderBuffer> counterReadback;
    std::unique_ptr<FbChangesCountDescriptorSet> counterDescriptorSet;
    std::vector<UploadSlot> uploadSlots;
    std::vector<ReadbackSlot> readbackSlots;
    uint32_t uploadCount = 0;
    uint32_t readbackCount = 0;
    uint32_t readbackCursor = 0;

    FramebufferTransfer();
    ~FramebufferTransfer();
    FramebufferTransfer(const FramebufferTransfer&) = delete;
    FramebufferTransfer& operator=(const FramebufferTransfer&) = delete;

    // Starts a new cycle: the newest upload becomes the contents the next one compares with.
    void reset();
    // Whether an upload now would be compared with earlier contents (an upload or a readback).
    bool hasBaseline() const { return uploadCount > 0; }
    // Uploads width x height pixels and decodes them into `change`; returns the changed
    // pixels, or width x height when nothing was compared. Comparing waits for the GPU.
    uint32_t writeChanges(RenderWorker* worker, FramebufferChange* change, uint32_t width, uint32_t height,
                          uint32_t ignored, uint32_t siz, uint32_t fmt, const uint8_t* bytes, bool writeAll,
                          const ShaderLibrary* shaderLibrary);
    // Records the encoding of rows rowStart..rowEnd-1 of `target` and their copy to a readback buffer.
    void readTarget(RenderWorker* worker, RenderTarget* target, uint32_t width, uint32_t rowStart, uint32_t rowEnd,
                    uint32_t siz, uint32_t fmt, uint32_t ditherPattern, uint32_t ditherRandomSeed,
                    const ShaderLibrary* shaderLibrary);
    // After the recorded commands ran: the next readback's rows into `destination`.
    void copyReadback(uint32_t rowStart, uint32_t rowEnd, uint32_t width, uint32_t siz, uint8_t* destination);
    void resizeSlot(RenderWorker* worker, UploadSlot& slot, uint32_t size);
};

} // namespace Vexo
