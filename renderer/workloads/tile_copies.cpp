/*
 * Hands out tile-copy ids and computes the size of a reinterpreted copy. Ids start at 1 and their
 * entries stay in the map for later frames. A lookup only records the request; the texture and its
 * allocated size are not set here.
 */
#include "renderer/workloads/tile_copies.h"

#include <algorithm>

namespace Vexo {

uint64_t findTileCopyId(TileCopyMap& tileCopies, uint64_t frameCounter, uint32_t width, uint32_t height) {
    const uint32_t alignedWidth = alignTileCopySize(width);
    const uint32_t alignedHeight = alignTileCopySize(height);
    uint64_t largest = 0;
    for (auto& [id, copy] : tileCopies) {
        largest = std::max(largest, id);
        // A 100 x 50 request rounds to 128 x 64 and matches that texture size; skipping entries
        // used this frame keeps two requests of one frame from getting the same id.
        if (copy.usedInFrame != frameCounter && copy.textureWidth == alignedWidth &&
            copy.textureHeight == alignedHeight) {
            copy.width = width;
            copy.height = height;
            copy.usedInFrame = frameCounter;
            return id;
        }
    }
    const uint64_t id = largest + 1;
    TileCopy& copy = tileCopies[id];
    copy.id = id;
    copy.width = width;
    copy.height = height;
    copy.usedInFrame = frameCounter;
    return id;
}

ReinterpretedSize reinterpretedSize(uint32_t width, uint32_t height, uint8_t srcSiz, uint8_t dstSiz) {
    ReinterpretedSize result;
    srcSiz &= 3; // pixel size codes are two bits
    dstSiz &= 3;
    // 64 bits, since the left shift can pass 32 bits before the clamp. 320 pixels from size 2 to 3
    // become 160 with scale 2.
    uint64_t scaledWidth = width;
    if (dstSiz > srcSiz) {
        const uint32_t difference = dstSiz - srcSiz;
        scaledWidth >>= difference;
        result.sampleScale = static_cast<float>(1u << difference);
    } else if (dstSiz < srcSiz) {
        const uint32_t difference = srcSiz - dstSiz;
        scaledWidth <<= difference;
        result.sampleScale = 1.0f / static_cast<float>(1u << difference);
    }
    result.width = static_cast<uint32_t>(std::clamp<uint64_t>(scaledWidth, 1, MaxTileCopySize));
    result.height = std::clamp<uint32_t>(height, 1, MaxTileCopySize);
    return result;
}

} // namespace Vexo
