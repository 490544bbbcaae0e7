/*
 * Keeps a log of what texture creation asks of a device, while staging buffers are plain host
 * vectors. The device owns the log; its command list and the textures it makes write into that
 * same log by reference. A test runs the upload, then inspects the log, compares the end of a
 * copy's reads with the buffer size, or looks at the staging bytes.
 */
#pragma once
// A render device without a GPU for texture creation from image bytes: textures and
// buffers it made, the barrier calls and footprint copies a command list was given.
// Buffers live in host memory, so the staging bytes can be read back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "null_render_device.h"

namespace test {

struct ImageUploadLog {
    struct TextureRecord {
        pravik::RenderTextureDesc desc;
        // Set by the texture's destructor. Records are not removed, so indices stay valid and
        // destroyed textures can still be inspected.
        bool destroyed = false;
    };
    struct FootprintCopy {
        const pravik::RenderTexture* texture = nullptr;
        uint32_t mipLevel = 0;
        uint32_t arraySlice = 0;
        const pravik::RenderBuffer* buffer = nullptr;
        pravik::RenderFormat format = pravik::RenderFormat::UNKNOWN;
        uint32_t width = 0, height = 0, depth = 0, rowWidth = 0;
        uint64_t offset = 0;
    };
    struct BarrierCall {
        uint32_t stages = 0;
        std::vector<pravik::RenderTextureBarrier> textures;
    };
    std::vector<TextureRecord> textures;
    std::vector<pravik::RenderBufferDesc> buffers;
    std::vector<BarrierCall> barrierCalls;
    std::vector<FootprintCopy> copies;

    /// One past the last buffer byte the GPU reads for the copy: rows of blocks at the
    /// footprint's pitch, the last row as wide as the level.
    static uint64_t readEnd(const FootprintCopy& copy) {
        // Relies on the block-compressed formats lying together in the enumeration, between these
        // two values.
        const bool blocks = copy.format >= pravik::RenderFormat::BC1_TYPELESS &&
                            copy.format <= pravik::RenderFormat::BC7_UNORM_SRGB;
        const uint64_t block = blocks ? 4 : 1;
        const uint64_t size = pravik::RenderFormatSize(copy.format);
        const uint64_t rows = (copy.height + block - 1) / block;
        const uint64_t pitch = (copy.rowWidth + block - 1) / block * size;
        // Only the last row is counted at its own width, since a buffer may end without that row's
        // padding. With 8-byte blocks, a 10 x 6 level, row width 16 and offset 256: 2 rows, pitch
        // 4 * 8 = 32, last row 3 * 8 = 24, so the end is 256 + 32 + 24 = 312. Height must be at
        // least 1 because rows - 1 is unsigned, and depth is not counted.
        return copy.offset + (rows - 1) * pitch + (copy.width + block - 1) / block * size;
    }

    size_t liveTextures() const {
        size_t count = 0;
        for (const TextureRecord& texture : textures) {
            count += texture.destroyed ? 0 : 1;
        }
        return count;
    }
};

// Holds an index instead of a pointer to its record, because the vector of records may reallocate
// as textures are added. The log must outlive the texture, whose destructor writes to it.
struct ImageUploadTexture : pravik::RenderTexture {
    ImageUploadLog& log;
    size_t index;
    ImageUploadTexture(ImageUploadLog& log, size_t index) : log(log), index(index) {}
    ~ImageUploadTexture() override { log.textures[index].destroyed = true; }
    // No view is made, so code run against this texture must not dereference the result.
    std::unique_ptr<pravik::RenderTextureView> createTextureView(const pravik::RenderTextureViewDesc&) override {
        return nullptr;
    }
    void setName(const std::string&) override {}
};

struct ImageUploadBuffer : NullBuffer {
    std::vector<uint8_t> bytes;
    // Zero-filled, so staging bytes that were not written read back as 0.
    explicit ImageUploadBuffer(uint64_t size) : bytes(size, 0) {}
    void* map(uint32_t, const pravik::RenderRange*) override { return bytes.data(); }
};

struct ImageUploadCommandList : NullCommandList {
    ImageUploadLog& log;
    explicit ImageUploadCommandList(ImageUploadLog& log) : log(log) {}
    void barriers(uint32_t stages, const pravik::RenderBufferBarrier*, uint32_t,
                  const pravik::RenderTextureBarrier* list, uint32_t count) override {
        // The barriers are copied out of the caller's array, which need not live past the call;
        // buffer barriers are not recorded.
        log.barrierCalls.push_back({stages, {list, list + count}});
    }
    void copyTextureRegion(const pravik::RenderTextureCopyLocation& destination,
                           const pravik::RenderTextureCopyLocation& source, uint32_t, uint32_t, uint32_t,
                           const pravik::RenderBox*) override {
        // Reads the source as a buffer footprint and the destination as a texture subresource, so
        // only buffer-to-texture copies are meaningful here. The destination offsets and the box
        // are dropped.
        const auto& footprint = source.placedFootprint;
        log.copies.push_back({destination.texture, destination.subresource.index, destination.subresource.arrayIndex,
                              source.buffer, footprint.format, footprint.width, footprint.height, footprint.depth,
                              footprint.rowWidth, footprint.offset});
    }
};

struct ImageUploadDevice : NullRenderDevice {
    ImageUploadLog log;
    ImageUploadCommandList commandList{log};

    std::unique_ptr<pravik::RenderTexture> createTexture(const pravik::RenderTextureDesc& desc) override {
        // The record goes in first, so its index is the new size minus one: 0 for the first
        // texture.
        log.textures.push_back({desc, false});
        return std::make_unique<ImageUploadTexture>(log, log.textures.size() - 1);
    }
    std::unique_ptr<pravik::RenderBuffer> createBuffer(const pravik::RenderBufferDesc& desc) override {
        log.buffers.push_back(desc);
        return std::make_unique<ImageUploadBuffer>(desc.size);
    }
};

// The cast is unchecked: the buffer must be non-null and made by ImageUploadDevice. The returned
// reference is valid only while that buffer lives.
inline const std::vector<uint8_t>& stagingBytes(const std::unique_ptr<pravik::RenderBuffer>& buffer) {
    return static_cast<const ImageUploadBuffer&>(*buffer).bytes;
}

} // namespace test
