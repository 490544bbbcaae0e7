/*
 * Creates a one-level RGBA8 texture from rows in memory, and provides the staging buffer and mip
 * count helpers that go with such uploads. Bytes go from the caller's memory into a mapped upload
 * buffer with padded rows, and a recorded copy then moves them into the texture. Nothing reaches
 * the texture until the command list runs.
 */
#include "renderer/textures/texture_image.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "renderer/common/texture_description.h"

namespace Vexo {

// The bit width of the longer side counts its halvings down to 1: 5x3 gives 3 levels, with widths
// 5, 2 and 1. The 1u makes 0x0 count as one level.
uint32_t fullMipChainLength(uint32_t width, uint32_t height) {
    return static_cast<uint32_t>(std::bit_width(std::max({width, height, 1u})));
}

std::unique_ptr<pravik::RenderBuffer> createStagingBuffer(pravik::RenderDevice* device, uint64_t size,
                                                          pravik::RenderPool* pool, std::mutex* poolMutex) {
    pravik::RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = pravik::RenderHeapType::UPLOAD;
    if (pool != nullptr) {
        // Declared outside the inner if so that the lock lasts until createBuffer has returned.
        // Without a pool the mutex is not used at all.
        std::unique_lock<std::mutex> lock;
        if (poolMutex != nullptr) {
            lock = std::unique_lock<std::mutex>(*poolMutex);
        }
        return pool->createBuffer(desc);
    }
    return device->createBuffer(desc);
}

void uploadTextureRGBA8(Texture* dst, pravik::RenderDevice* device, pravik::RenderCommandList* commandList,
                        const void* bytes, uint64_t byteCount, uint32_t width, uint32_t height, uint32_t rowBytes,
                        std::unique_ptr<pravik::RenderBuffer>& uploadResource, pravik::RenderPool* pool,
                        std::mutex* poolMutex) {
    constexpr pravik::RenderFormat format = pravik::RenderFormat::R8G8B8A8_UNORM;
    dst->format = format;
    dst->width = width;
    dst->height = height;
    dst->mipmaps = 1;

    dst->texture = device->createTexture(texture2DDescription(width, height, format, pravik::RenderTextureFlag::NONE));

    // A row 10 texels wide has 40 bytes and takes up 256 in the buffer.
    const uint64_t rowPitch = alignUp(rowBytes, FootprintRowPitch);
    const uint64_t size = rowPitch * height;
    uploadResource = createStagingBuffer(device, size, pool, poolMutex);
    dst->memorySize = size;

    auto* mapped = static_cast<uint8_t*>(uploadResource->map(0, nullptr));
    if (mapped != nullptr) {
        const auto* source = static_cast<const uint8_t*>(bytes);
        // One copy will do only if the rows have no padding, as at 64 texels (256 bytes), and the
        // source holds them all.
        if (rowPitch == rowBytes && byteCount >= size) {
            std::memcpy(mapped, source, size);
        } else {
            // The padding at the end of each pitch-spaced row is left as it is.
            for (uint64_t row = 0; row < height && (row + 1) * rowBytes <= byteCount; row++) {
                std::memcpy(mapped + row * rowPitch, source + row * rowBytes, rowBytes);
            }
        }
        uploadResource->unmap(0, nullptr);
    }

    const pravik::RenderTextureBarrier barrier{dst->texture.get(), pravik::RenderTextureLayout::COPY_DEST};
    commandList->barriers(pravik::RenderBarrierStage::COPY, nullptr, 0, &barrier, 1);
    // The footprint takes its row length in texels, so the pitch is divided by the 4 bytes of one:
    // 256 becomes 64.
    commandList->copyTextureRegion(
        pravik::RenderTextureCopyLocation::Subresource(dst->texture.get(), 0, 0),
        pravik::RenderTextureCopyLocation::PlacedFootprint(uploadResource.get(), format, width, height, 1,
                                                           static_cast<uint32_t>(rowPitch / 4), 0),
        0, 0, 0, nullptr);
}

} // namespace Vexo
