#pragma once
// Texture creation from image bytes already in memory: each operation creates the
// texture, fills one staging buffer in upload memory and records the copies into a
// command list the caller has open. The caller executes the list and keeps the staging
// buffer until it has finished. DDS files: texture_image_dds.h; PNG: texture_image_png.h.
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "gfxapi/render_interface.h"
#include "renderer/textures/texture.h"

namespace Vexo {

// What an image from a texture pack may ask for: past these, a downloaded file could
// make the loader allocate gigabytes. 16384 is the largest 2D texture the graphics
// APIs promise.
constexpr uint32_t ImageDimensionLimit = 16384;
constexpr uint64_t ImageStagingLimit = uint64_t(1) << 30;

// The graphics layer's placement rules for buffer footprints.
constexpr uint64_t FootprintPlacement = 512;
constexpr uint32_t FootprintRowPitch = 256;

constexpr uint64_t alignUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

/// The unsigned 32-bit little-endian value at `at`; the caller has checked the bounds.
inline uint32_t readImageU32(std::span<const uint8_t> bytes, uint64_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof(value)); // little-endian hosts only, as the port
    return value;
}

/// Keeps why an image was refused, where the caller asked for it.
inline void setImageFailure(std::string* failure, std::string text) {
    if (failure != nullptr) {
        *failure = std::move(text);
    }
}

/// Levels of a full mip chain of that size (1 for 1x1).
uint32_t fullMipChainLength(uint32_t width, uint32_t height);

/// The staging buffer of `size` bytes in upload memory: from the pool, holding its
/// mutex, when one is given; from the device otherwise.
std::unique_ptr<pravik::RenderBuffer> createStagingBuffer(pravik::RenderDevice* device, uint64_t size,
                                                          pravik::RenderPool* pool, std::mutex* poolMutex);

/// A 2D R8G8B8A8_UNORM texture of one level from `height` rows of `rowBytes` bytes.
/// Rows past `byteCount` are not read.
void uploadTextureRGBA8(Texture* dst, pravik::RenderDevice* device, pravik::RenderCommandList* commandList,
                        const void* bytes, uint64_t byteCount, uint32_t width, uint32_t height, uint32_t rowBytes,
                        std::unique_ptr<pravik::RenderBuffer>& uploadResource, pravik::RenderPool* pool = nullptr,
                        std::mutex* poolMutex = nullptr);

} // namespace Vexo
