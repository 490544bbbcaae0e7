#pragma once
// Tile copies: textures holding a rectangle of a render target that draw calls sample
// in place of framebuffer bytes loaded into TMEM. Ids are handed out per request and
// reused, a frame later, by requests whose rounded size matches an allocated texture.
#include <cstdint>
#include <map>
#include <memory>

#include "gfxapi/render_interface.h"

namespace Vexo {

/// Tile-copy textures are allocated in steps of this many pixels, so that similar
/// sizes share one texture.
constexpr uint32_t TileCopyAlignment = 32;
constexpr uint32_t MaxTileCopySize = 16384;

constexpr uint32_t alignTileCopySize(uint32_t value) {
    return static_cast<uint32_t>((uint64_t{value} + TileCopyAlignment - 1) & ~uint64_t{TileCopyAlignment - 1});
}

struct TileCopy {
    uint64_t id = 0;
    std::unique_ptr<pravik::RenderTexture> texture;
    uint32_t textureWidth = 0;  // allocated size, multiples of 32
    uint32_t textureHeight = 0;
    uint32_t address = 0;
    uint32_t left = 0;          // scaled origin in the render target
    uint32_t top = 0;
    uint32_t width = 0;         // requested size; after preparation the scaled size
    uint32_t height = 0;
    uint64_t usedInFrame = 0;
    // How draw calls sample it.
    uint8_t ulScaleS = 0;
    uint8_t ulScaleT = 0;
    uint32_t texelShift[2] = {};
    uint32_t texelMask[2] = {};
    uint32_t ditherOffset[2] = {};
    uint32_t ditherPattern = 0;
    float sampleScale = 1.0f;
    // Left by preparation for recording.
    uint8_t colorTargetNew = 0;
    uint8_t depthTargetNew = 0;
    uint8_t textureNew = 0;
    uint8_t skip = 0;
    std::unique_ptr<pravik::RenderFramebuffer> framebuffer;
};

using TileCopyMap = std::map<uint64_t, TileCopy>;

/// An id for a copy of `width` x `height` pixels in frame `frameCounter`: a copy with a
/// texture of the same rounded size that was not handed out in this frame, else a new id.
uint64_t findTileCopyId(TileCopyMap& tileCopies, uint64_t frameCounter, uint32_t width, uint32_t height);

/// The size of a tile copy reinterpreted from `srcSiz` to `dstSiz` pixels and the ratio
/// of their texel sizes: the same bytes hold twice as many pixels of half the size.
struct ReinterpretedSize {
    uint32_t width = 0;
    uint32_t height = 0;
    float sampleScale = 1.0f;
};
ReinterpretedSize reinterpretedSize(uint32_t width, uint32_t height, uint8_t srcSiz, uint8_t dstSiz);

} // namespace Vexo
